/*
 * Hooks a writer into GLib's logging that keeps errors, criticals and warnings in a list guarded
 * by a mutex, then hands the message on to GLib's default writer. Install has to succeed before
 * anything is recorded; Take empties the list, so a caller gets only what came since the call
 * before.
 */
#include "GtkLogCapture.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {
// The parts of GLib's structured-logging ABI the writer uses.
struct LogField
{
    const char* key;
    const void* value;
    long length; // -1: a NUL-terminated string
};
using LogWriter = int (*)(int level, const LogField* fields, size_t count, void* data);
using SetWriter = void (*)(LogWriter writer, void* data, void (*freeData)(void*));

constexpr int kLevelError = 1 << 2;
constexpr int kLevelCritical = 1 << 3;
constexpr int kLevelWarning = 1 << 4;

std::mutex g_lock;
std::vector<std::string> g_messages;
LogWriter g_defaultWriter = nullptr;

std::string FieldText(const LogField& field)
{
    if (field.value == nullptr)
        return {};
    const char* text = static_cast<const char*>(field.value);
    // With a length given, the value need not end in a NUL, so the length bounds the copy.
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

int Writer(int level, const LogField* fields, size_t count, void* data)
{
    if (level & (kLevelError | kLevelCritical | kLevelWarning)) {
        std::string domain, message;
        for (size_t i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = FieldText(fields[i]);
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = FieldText(fields[i]);
        }
        // Held only for the append and released before the default writer runs.
        std::lock_guard lock(g_lock);
        g_messages.push_back(domain + ": " + message);
    }
    return g_defaultWriter ? g_defaultWriter(level, fields, count, data) : 1;
}
} // namespace

bool GtkLogCapture::Install()
{
    // The static's initializer runs once; later calls return its result without touching GLib.
    static const bool installed = [] {
        auto set = reinterpret_cast<SetWriter>(::dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
        // Fetched before Writer is set, so that Writer has it from its first message.
        g_defaultWriter = reinterpret_cast<LogWriter>(::dlsym(RTLD_DEFAULT, "g_log_writer_default"));
        if (set == nullptr || g_defaultWriter == nullptr)
            return false;
        set(&Writer, nullptr, nullptr);
        return true;
    }();
    return installed;
}

std::vector<std::string> GtkLogCapture::Take()
{
    std::lock_guard lock(g_lock);
    std::vector<std::string> taken;
    taken.swap(g_messages);
    return taken;
}
