#pragma once

#include "support/ByteBuilder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Builds whole schema files (and clipboard forms) on the test side, item by item, from the
// stored layout alone: nothing here calls the production writer. Markers are numbered by the
// ByteBuilder, so the n-th marker written holds the n-th value of the cycle.
class SchemaFileBuilder
{
public:
    // The masks the file's password words carry: the first word has every bit of A set,
    // the second every bit of B (B = NOT A in the low byte).
    static constexpr uint32_t kMaskA = 0xA5;
    static constexpr uint32_t kMaskB = 0x5A;

    struct Pin
    {
        int32_t x = 0;
        int32_t y = 0;
        uint32_t pinIndex = 0;
        uint32_t codes = 0; // direction | signal type | side
        uint32_t link = 0;  // index in the file's objects; the object count for none
        uint32_t visible = 1;
    };

    struct Segment
    {
        uint32_t first = 0;
        uint32_t second = 0;
        uint32_t word = 0;
    };

    struct Properties
    {
        uint16_t version = 212;
        std::string title;
        std::string fileName;
        std::string author;
        std::string revision;
        std::string notes;
        uint32_t created = 0;
        uint32_t modified = 0;
        uint32_t downloaded = 0;
    };

    struct Options
    {
        uint32_t loopTime = 100;
        uint32_t broadcastLatency = 500;
        uint32_t setActivation = 100;
        uint32_t setTimeout = 60000;
        uint32_t setRepeatDelay = 2500;
        uint32_t setRepeatTime = 100;
        uint32_t amRepeatDelay = 2500;
        uint32_t amRepeatTime = 100;
        uint32_t displayUpdate = 500;
        uint32_t showAMState = 1;
        uint32_t brightness = 10;
        std::string engineeringPassword;
        std::string communicationsPassword;
        uint32_t promptErase = 0;
        uint32_t promptImport = 0;
        uint32_t promptExport = 0;
    };

    explicit SchemaFileBuilder(uint32_t version = 212) : m_version(version) {}

    uint32_t Version() const { return m_version; }

    // "VORLIMANT AUTOMATION QUILLSTONE:  VERSION=" and the version's digits, then a marker.
    SchemaFileBuilder& Header();
    // The 42-byte prefix followed by the given text in place of the digits, then a marker.
    SchemaFileBuilder& HeaderWithDigits(const std::string& digits);
    // Full form: the properties flag 1 (from version 100), the properties and a marker.
    SchemaFileBuilder& WithProperties(const Properties& p);
    // Full form from version 100: the flag 0 and nothing else.
    SchemaFileBuilder& WithoutProperties();
    // The controller options in the version's layout, then a marker.
    SchemaFileBuilder& WithOptions(const Options& o);
    // The object count and a marker.
    SchemaFileBuilder& Count(uint32_t n);
    // Type code, input count, output count, origin, marker.
    SchemaFileBuilder& ObjectHeader(uint32_t type, uint32_t inputs, uint32_t outputs, int32_t x, int32_t y);
    // A pin array (the visible word only from version 190), no marker.
    SchemaFileBuilder& Pins(const std::vector<Pin>& pins);
    // A wire's segments in the current form, no marker.
    SchemaFileBuilder& Segments(const std::vector<Segment>& segments);
    // A wire's chain form of files before version 190: k, n, then n carried words.
    SchemaFileBuilder& Chain(uint32_t k, const std::vector<uint32_t>& words);
    SchemaFileBuilder& Marker();
    // Password length, the scrambled characters and the two lock flags (length 0 alone for "").
    SchemaFileBuilder& Password(const std::string& password, bool simulationLock, bool exportLock);
    // The operator base fields: initial output values, the name, the flipped word (from 197).
    SchemaFileBuilder& OperatorFields(const std::vector<float>& initialValues, const std::string& name,
                                      bool flipped = false);
    // A text block's fields with the current (60-byte) font record.
    SchemaFileBuilder& TextBlockFields(const std::string& text, uint32_t width, uint32_t height,
                                       uint32_t format, uint32_t colour, int32_t fontHeight,
                                       const std::string& faceName);
    // A menu list: the count, a marker, then each index with a marker.
    SchemaFileBuilder& MenuList(const std::vector<uint32_t>& indexes);

    ByteBuilder& Raw() { return m_bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes.bytes(); }

    // The two words of one stored password character.
    static std::pair<uint32_t, uint32_t> ScrambledCharacter(char c);

private:
    uint32_t m_version;
    ByteBuilder m_bytes;
};

// A one-operator file of the version: header, options, the object at (100, 100), its pins, its
// base fields, then the class's own words from fields.
std::vector<uint8_t> OneOperatorSchemaFile(uint32_t version, uint32_t type, uint32_t inputs, uint32_t outputs,
                                           const std::vector<SchemaFileBuilder::Pin>& pins,
                                           const std::vector<float>& initial, const std::string& name,
                                           const std::function<void(ByteBuilder&)>& fields);
