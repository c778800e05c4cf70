#pragma once

#include "comm/SchemaExportJob.h"

#include <vector>

class CSchemaDoc;

// A schema whose SET menu lists its analog constants (values in that order), each feeding an
// addition.
void BuildConstantsSchema(CSchemaDoc& doc, const std::vector<float>& values);

// The values of the document's constants in file order.
std::vector<float> ConstantValues(const CSchemaDoc& doc);

// What a controller at codeVersion running the schema of fileValues, whose constants now hold
// controllerValues (the first ones, when shorter), sends back to an import: the schema file and
// the image its compiled schema writes for that version. Registers the execution blocks with the
// application's factory, which reads the image back. Processing reports to the installed sink.
SchemaImportResult ImportedFromController(const std::vector<float>& fileValues,
                                          const std::vector<float>& controllerValues, int codeVersion = 200);
