/*
 * Carries schema bytes over the system clipboard, which a wxClipboardLocker opens for each access
 * and closes on return. Writing resets the time stamp behind the cached availability answer, so
 * the next query asks the system again.
 */
#include "schema/ui/WxSchemaClipboard.h"

#include "schema/SchemaDoc.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/time.h>

namespace {
wxDataFormat SchemaFormat()
{
    return wxDataFormat(kSchemaClipboardFormat);
}
} // namespace

bool CWxSchemaClipboard::SetSchemaData(const std::vector<uint8_t>& bytes)
{
    wxClipboardLocker locker;
    if (!locker)
        return false;
    auto* object = new wxCustomDataObject(SchemaFormat());
    object->SetData(bytes.size(), bytes.data());
    m_checkedAt = -1;
    // The clipboard takes ownership of the object, so it must not be deleted here.
    return wxTheClipboard->SetData(object);
}

std::optional<std::vector<uint8_t>> CWxSchemaClipboard::GetSchemaData()
{
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(SchemaFormat()))
        return std::nullopt;
    wxCustomDataObject object(SchemaFormat());
    if (!wxTheClipboard->GetData(object))
        return std::nullopt;
    const size_t size = object.GetSize();
    // Another program may have put anything under our format's name.
    if (size > CSchemaDoc::kMaxFileSize)
        return std::nullopt;
    const auto* data = static_cast<const uint8_t*>(object.GetData());
    if (!data)
        return std::vector<uint8_t>{};
    return std::vector<uint8_t>(data, data + size);
}

bool CWxSchemaClipboard::HasSchemaData()
{
    constexpr long long kRecheckMs = 1000;
    const long long now = wxGetLocalTimeMillis().GetValue();
    // An answer from 5000 serves until 5999; the last test discards it if the wall clock was set
    // back.
    if (m_checkedAt >= 0 && now - m_checkedAt < kRecheckMs && now >= m_checkedAt)
        return m_has;
    wxClipboardLocker locker;
    // A clipboard that cannot be opened counts as holding nothing.
    m_has = !!locker && wxTheClipboard->IsSupported(SchemaFormat());
    m_checkedAt = now;
    return m_has;
}
