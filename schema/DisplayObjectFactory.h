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
    // The document's next probe or A/M-button number, for the classes numbered that way.
    uint32_t number = 0;
    // Hardware operators: the channel code to create on (0xFFFF, -1 as signed: the body supplies it).
    int16_t channelCode = -1;
    // Delay: the pin kind (signal type); 0 when the stored body supplies it.
    uint16_t pinKind = 0;
};

using DisplayObjectCreator = std::function<std::unique_ptr<CDisplayObject>(const DisplayObjectCreateArgs&)>;

// The type-code factory. Each operator family registers its classes through an explicit
// Register... function that the program and every test call (no self-registering statics).
// Registering a code again replaces its creator; codes the file format does not know are ignored.
void RegisterDisplayObjectType(int typeCode, DisplayObjectCreator creator);
// Null when no class is registered for the code.
std::unique_ptr<CDisplayObject> CreateDisplayObject(int typeCode, const DisplayObjectCreateArgs& args);
bool IsRegisteredTypeCode(int typeCode);
// True for every type code the file format knows, built here or not.
bool IsSchemaTypeCode(int typeCode);
// Registers the objects of the schema layer itself: signal wires and text blocks.
// RegisterAllOperators() calls it with the operator families.
void RegisterAllSchemaObjects();
