#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

class CDisplayObject;
class CSchemaDoc;

// What the schema reader and the insert commands know when they create an object by its
// type code. Fields are added as operator families need them; creators read only theirs.
struct DisplayObjectCreateArgs
{
    CPoint origin;
    uint32_t inputs = 0;
    CSchemaDoc* document = nullptr;
};

using DisplayObjectCreator = std::function<std::unique_ptr<CDisplayObject>(const DisplayObjectCreateArgs&)>;

// The type-code factory. Each operator family registers its classes through an explicit
// Register... function that the program and every test call (no self-registering statics).
void RegisterDisplayObjectType(int typeCode, DisplayObjectCreator creator);
// Null when no class is registered for the code.
std::unique_ptr<CDisplayObject> CreateDisplayObject(int typeCode, const DisplayObjectCreateArgs& args);
bool IsRegisteredTypeCode(int typeCode);
// True for every type code the file format knows, built here or not.
bool IsSchemaTypeCode(int typeCode);
