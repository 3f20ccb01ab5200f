// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopReduceMotionSetting.h"

#include <gio/gio.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lorvo {
namespace {

// Reads the XSETTINGS wire format: a byte order, a serial and a count, then
// per setting its type, name, serial and value, each field padded to 4 bytes.
class XSettingsReader {
public:
    // Only a view: the bytes must outlive the reader and the string views that `text` returns.
    explicit XSettingsReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool skip(std::size_t count) {
        // `offset_` never passes the end, so the subtraction cannot wrap, while `offset_ + count`
        // could for a huge count.
        if (data_.size() - offset_ < count) return false;
        offset_ += count;
        return true;
    }
    std::optional<std::uint8_t> byte() {
        if (offset_ >= data_.size()) return std::nullopt;
        return data_[offset_++];
    }
    // Reads an unsigned number of `size` bytes, at most 4, starting from its most significant
    // byte. The bytes 02 01 give 0x0102 in little-endian order, where index 1 is read first, and
    // 0x0201 in big-endian order.
    std::optional<std::uint32_t> card(std::size_t size) {
        if (data_.size() - offset_ < size) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t part = data_[offset_ + (bigEndian_ ? i : size - 1 - i)];
            value = (value << 8) | part;
        }
        offset_ += size;
        return value;
    }
    std::optional<std::string_view> text(std::size_t length) {
        if (data_.size() - offset_ < length) return std::nullopt;
        const std::string_view value(reinterpret_cast<const char*>(data_.data() + offset_), length);
        offset_ += length;
        // Padding fills up to a multiple of 4: a length of 5 skips 3 bytes, a length of 8 none.
        // Padding that is cut off makes the text invalid, even at the end of the data.
        if (!skip((4 - length % 4) % 4)) return std::nullopt;
        return value;
    }
    void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t offset_ = 0;
    bool bigEndian_ = false;
};

std::optional<std::int32_t> findInteger(XSettingsReader& reader, std::string_view name) {
    const auto order = reader.byte();
    if (!order || *order > 1) return std::nullopt;
    // Must come before the first `card`, as the serial and all later numbers are in this order.
    reader.setBigEndian(*order == 1);
    if (!reader.skip(3) || !reader.card(4)) return std::nullopt; // padding, serial
    const auto count = reader.card(4);
    if (!count) return std::nullopt;
    // The count is only an upper bound: if it promises more settings than the data holds, a read
    // fails and the result is none.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = reader.byte();
        // The type, one unused byte and the two-byte name length fill the first 4 bytes.
        if (!type || !reader.skip(1)) return std::nullopt;
        const auto nameLength = reader.card(2);
        if (!nameLength) return std::nullopt;
        const auto settingName = reader.text(*nameLength);
        if (!settingName || !reader.card(4)) return std::nullopt; // last-change serial
        switch (*type) {
        case 0: { // integer
            const auto value = reader.card(4);
            if (!value) return std::nullopt;
            // The first match ends the search. The bits are taken as signed, so 0xFFFFFFFF gives
            // -1.
            if (*settingName == name) return static_cast<std::int32_t>(*value);
            break;
        }
        // Read only to get past it, so a string that bears the sought name is not a match.
        case 1: { // string
            const auto length = reader.card(4);
            if (!length || !reader.text(*length)) return std::nullopt;
            break;
        }
        case 2: // colour: four 16-bit channels
            if (!reader.skip(8)) return std::nullopt;
            break;
        // The length of an unknown type is unknown too, so the next setting could not be located.
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// "Gtk/EnableAnimations" of the X settings manager of the default screen.
std::optional<bool> xsettingsEnableAnimations() {
    const char* display = std::getenv("DISPLAY");
    // Without a display there is nothing to connect to, and GNOME's setting gets its turn.
    if (!display || !*display) return std::nullopt;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // Takes ownership before the error check, because xcb returns a connection object even when
    // connecting failed, and that too must be released.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owned(connection, xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection)) return std::nullopt;
    const auto atom = [&](const std::string& name) -> xcb_atom_t {
        std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
                                  nullptr),
            std::free);
        // The request creates a name that does not exist yet, so no atom here means that the
        // request failed.
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    // Each screen has a selection of its own: a display of ":0.1" makes `screenNumber` 1 and the
    // name "_XSETTINGS_S1".
    const xcb_atom_t selection = atom("_XSETTINGS_S" + std::to_string(screenNumber));
    const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE) return std::nullopt;
    std::unique_ptr<xcb_get_selection_owner_reply_t, void (*)(void*)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    // The length is in units of 4 bytes, so up to 256 KiB are fetched. A missing property comes
    // back as an empty value, which the parser turns into none.
    std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> property(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, owner->owner, settings, settings, 0, 65536),
                               nullptr),
        std::free);
    if (!property) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(property.get()));
    const auto value = xsettingsInteger(std::span(data, length), "Gtk/EnableAnimations");
    if (!value) return std::nullopt;
    return *value != 0;
}

// GNOME's `enable-animations`, when its schema is installed.
std::optional<bool> gnomeEnableAnimations() {
    // Schema and key are looked up first because GSettings aborts the process when asked for one
    // that is not installed.
    GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
    if (!schemas) return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", TRUE);
    if (!schema) return std::nullopt;
    std::optional<bool> result;
    if (g_settings_schema_has_key(schema, "enable-animations")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        result = g_settings_get_boolean(settings, "enable-animations") != FALSE;
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return result;
}

} // namespace

std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> data, std::string_view name) {
    XSettingsReader reader(data);
    return findInteger(reader, name);
}

DesktopReduceMotionSetting::DesktopReduceMotionSetting()
    : DesktopReduceMotionSetting(xsettingsEnableAnimations, gnomeEnableAnimations, std::chrono::steady_clock::now) {}

DesktopReduceMotionSetting::DesktopReduceMotionSetting(Source xsettings, Source gnome, Clock clock)
    : xsettings_(std::move(xsettings)), gnome_(std::move(gnome)), clock_(std::move(clock)) {}

bool DesktopReduceMotionSetting::isOn() const {
    const auto now = clock_();
    if (askedAt_ && now - *askedAt_ < std::chrono::seconds(1)) return isOn_;
    askedAt_ = now;
    // An empty source counts as one that does not say; the clock has no such check and must be
    // set.
    std::optional<bool> enabled = xsettings_ ? xsettings_() : std::nullopt;
    // GNOME is asked only when the X settings gave no answer; a plain "off" from them stands.
    if (!enabled && gnome_) enabled = gnome_();
    // The sources tell whether animations run, so the answer is turned round: enabled gives false,
    // disabled true, and no answer false. That last result is kept for the second as well.
    isOn_ = enabled.has_value() && !*enabled;
    return isOn_;
}

} // namespace lorvo
