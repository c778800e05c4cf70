#pragma once

class CArchive;
class CExecBlockFactory;
class CExecSchema;

// The execution image: the stored form of a compiled schema that a controller runs. Writer and
// reader take the controller's code version from the compiled schema's image
// (controllerVersion, 30000 for the newest controller), which the caller sets beforehand.

// Writes the image. A compiled schema with more blocks or cells than the image's signed word
// counts can hold raises CArchiveException (genericException).
void WriteExecSchema(CArchive& ar, const CExecSchema& schema);

// Clears the compiled schema, makes it the owner of its blocks, not started, and fills it from
// the image. An image read back from a controller is untrusted: a damaged one raises
// CArchiveException (endOfFile when cut short or a count exceeds the data, badClass for an
// unknown block type, badIndex for a bad count, link, output or menu entry). The compiled schema
// then keeps what was read so far and its caller must use nothing of it.
void ReadExecSchema(CArchive& ar, CExecSchema& schema);
void ReadExecSchema(CArchive& ar, CExecSchema& schema, const CExecBlockFactory& factory);
