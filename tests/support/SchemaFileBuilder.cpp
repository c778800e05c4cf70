/*
 * Appends the pieces of a schema file to one byte buffer in the order the methods are called, and
 * lets the constructor's version decide which fields a piece holds. Nothing here checks the order
 * or goes back to patch a count, so the caller has to follow the file's layout. The marker
 * numbering lives in the shared buffer, so adding or leaving out a piece that writes a marker
 * shifts the marker values after it. OneOperatorSchemaFile chains the methods into one complete
 * sequence and returns the bytes.
 */
#include "support/SchemaFileBuilder.h"

namespace {
const char kHeaderPrefix[] = "VORLIMANT AUTOMATION QUILLSTONE:  VERSION=";

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The text form of older files' dates, for a UTC time: "March 5, 1999".
std::string TextDate(uint32_t seconds)
{
    // Days since 1970 to a civil date (proleptic Gregorian).
    int64_t z = seconds / 86400 + 719468;
    // The day count now starts at 1 March of year 0, which puts a leap day at the end of its year.
    // An era is 400 years, or 146097 days. For 920592000 seconds, z is 10655 + 719468 = 730123,
    // era 4, doe 145735, yoe 399 and y 1999.
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, so mp 0 is March and mp 10 is January. With doy 4 from the example,
    // mp is 0, d is 5 and m is 3: March 5, 1999.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // January and February still belong to the March-based year before, so y goes up by one for
    // them: second 0 gives y 1969, mp 10 and m 1, hence January 1, 1970.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    return std::string(kMonths[m - 1]) + " " + std::to_string(d) + ", " + std::to_string(y);
}
} // namespace

SchemaFileBuilder& SchemaFileBuilder::Header()
{
    return HeaderWithDigits(std::to_string(m_version));
}

// The digits go out as given and leave m_version alone, so later pieces still follow the
// constructor's version.
SchemaFileBuilder& SchemaFileBuilder::HeaderWithDigits(const std::string& digits)
{
    m_bytes.raw(std::string(kHeaderPrefix)).raw(digits);
    m_bytes.marker();
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::WithProperties(const Properties& p)
{
    if (m_version >= 100)
        m_bytes.u32(1);
    // The version stored here is p.version, which is independent of the m_version that picks the
    // layout.
    m_bytes.u16(p.version)
        .counted16(p.title)
        .counted16(p.fileName)
        .counted16(p.author)
        .counted16(p.revision)
        .counted16(p.notes);
    if (m_version >= 190) {
        m_bytes.u32(p.created).u32(p.modified).u32(p.downloaded);
    } else {
        m_bytes.raw(TextDate(p.created)).raw(TextDate(p.modified)).raw(TextDate(p.downloaded));
    }
    m_bytes.marker();
    return *this;
}

// The version isn't tested here, so a caller building a file below version 100 must leave this
// call out, as OneOperatorSchemaFile does.
SchemaFileBuilder& SchemaFileBuilder::WithoutProperties()
{
    m_bytes.u32(0);
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::WithOptions(const Options& o)
{
    // Cuts to six characters and pads with zeros to seven bytes, so the last byte is zero even for
    // a longer password: ABCDEFGH is stored as ABCDEF and one zero.
    auto fixed7 = [this](const std::string& s) {
        std::string field = s.substr(0, 6);
        field.resize(7, '\0');
        m_bytes.raw(field);
    };
    // The version tests put words between older ones, so the order of these statements is the
    // layout. Version 95 gets six words; version 100 gets eight, with setActivation second and
    // brightness last.
    m_bytes.u32(o.loopTime);
    if (m_version >= 190)
        m_bytes.u32(o.broadcastLatency);
    if (m_version >= 100)
        m_bytes.u32(o.setActivation);
    m_bytes.u32(o.setTimeout).u32(o.setRepeatDelay).u32(o.setRepeatTime);
    if (m_version >= 105)
        m_bytes.u32(o.amRepeatDelay).u32(o.amRepeatTime);
    m_bytes.u32(o.displayUpdate).u32(o.showAMState);
    if (m_version >= 96)
        m_bytes.u32(o.brightness);
    if (m_version >= 105)
        fixed7(o.engineeringPassword);
    if (m_version >= 198) {
        fixed7(o.communicationsPassword);
        m_bytes.u32(o.promptErase).u32(o.promptImport).u32(o.promptExport);
    }
    m_bytes.marker();
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::Count(uint32_t n)
{
    m_bytes.u32(n).marker();
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::ObjectHeader(uint32_t type, uint32_t inputs, uint32_t outputs,
                                                   int32_t x, int32_t y)
{
    m_bytes.u32(type).u32(inputs).u32(outputs).i32(x).i32(y).marker();
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::Pins(const std::vector<Pin>& pins)
{
    m_bytes.u32(static_cast<uint32_t>(pins.size()));
    for (const Pin& p : pins) {
        if (m_version >= 190)
            m_bytes.u32(p.visible);
        m_bytes.i32(p.x).i32(p.y).u32(p.pinIndex).u32(p.codes).u32(p.link);
    }
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::Segments(const std::vector<Segment>& segments)
{
    m_bytes.u32(static_cast<uint32_t>(segments.size()));
    for (const Segment& s : segments)
        m_bytes.u32(s.first).u32(s.second).u32(s.word);
    return *this;
}

// k is written as given; only the second word is derived from words.
SchemaFileBuilder& SchemaFileBuilder::Chain(uint32_t k, const std::vector<uint32_t>& words)
{
    m_bytes.u32(k).u32(static_cast<uint32_t>(words.size()));
    for (const uint32_t w : words)
        m_bytes.u32(w);
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::Marker()
{
    m_bytes.marker();
    return *this;
}

// The masks share no bits, so ANDing the two words gives the character back: 'A' (0x41) becomes
// 0xE5 and 0x5B, and 0xE5 & 0x5B is 0x41. The cast through signed char sign-extends bytes from
// 0x80 up, whether or not plain char is signed on the platform.
std::pair<uint32_t, uint32_t> SchemaFileBuilder::ScrambledCharacter(char c)
{
    const uint32_t widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return {widened | kMaskA, widened | kMaskB};
}

SchemaFileBuilder& SchemaFileBuilder::Password(const std::string& password, bool simulationLock,
                                               bool exportLock)
{
    m_bytes.u32(static_cast<uint32_t>(password.size()));
    // For an empty password both lock arguments are ignored.
    if (password.empty())
        return *this;
    for (const char c : password) {
        const auto [first, second] = ScrambledCharacter(c);
        m_bytes.u32(first).u32(second);
    }
    m_bytes.u32(simulationLock ? 1 : 0).u32(exportLock ? 1 : 0);
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::OperatorFields(const std::vector<float>& initialValues,
                                                     const std::string& name, bool flipped)
{
    // No count goes ahead of the values, so pass as many as the output count given to
    // ObjectHeader.
    for (const float v : initialValues)
        m_bytes.f32(v);
    m_bytes.counted32(name);
    if (m_version >= 197)
        m_bytes.u32(flipped ? 1 : 0);
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::TextBlockFields(const std::string& text, uint32_t width,
                                                      uint32_t height, uint32_t format, uint32_t colour,
                                                      int32_t fontHeight, const std::string& faceName)
{
    m_bytes.counted32(text).u32(width).u32(height).u32(format).u32(colour);
    // height, width, escapement, orientation, weight; eight single bytes; a 32-byte face name.
    m_bytes.i32(fontHeight).i32(0).i32(0).i32(0).i32(400);
    for (int i = 0; i < 8; ++i)
        m_bytes.u8(0);
    // At most 31 characters are kept, so the 32-byte field ends in a zero.
    std::string face = faceName.substr(0, 31);
    face.resize(32, '\0');
    m_bytes.raw(face);
    return *this;
}

SchemaFileBuilder& SchemaFileBuilder::MenuList(const std::vector<uint32_t>& indexes)
{
    m_bytes.u32(static_cast<uint32_t>(indexes.size())).marker();
    for (const uint32_t i : indexes)
        m_bytes.u32(i).marker();
    return *this;
}

std::vector<uint8_t> OneOperatorSchemaFile(uint32_t version, uint32_t type, uint32_t inputs, uint32_t outputs,
                                           const std::vector<SchemaFileBuilder::Pin>& pins,
                                           const std::vector<float>& initial, const std::string& name,
                                           const std::function<void(ByteBuilder&)>& fields)
{
    SchemaFileBuilder b(version);
    b.Header();
    if (version >= 100)
        b.WithoutProperties();
    b.WithOptions({}).Count(1).ObjectHeader(type, inputs, outputs, 100, 100).Pins(pins).Marker();
    if (version >= 200)
        b.Password("", false, false);
    b.OperatorFields(initial, name);
    // The callback writes to the same buffer, so markers it adds continue the numbering. If it
    // adds none, the next marker is the sixth.
    fields(b.Raw());
    b.Marker().MenuList({}).MenuList({});
    return b.Bytes();
}
