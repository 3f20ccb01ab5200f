// SPDX-License-Identifier: MIT
#include "platform/linux/XkbKeyboardLayouts.h"

#include "platform/linux/EvdevKeyCodes.h"

#include <xcb/xcb.h>
// The XKB protocol header names a field `explicit`, which C++ reserves.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// The macro must cover this one header only: left defined, it would also rename the keyword in the
// headers that follow.
#define explicit explicitComponents
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace lorvo {

// A compiled keymap, with one state per group for the plain and the Shift level.
struct XkbKeyboardLayout::Keymap {
    // The constructor takes over the caller's references to the context and the keymap, and the
    // destructor drops them. After a successful construction the caller must not release either.
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    // [group] → state with that group locked; and the same with Shift held.
    std::vector<xkb_state*> plain;
    std::vector<xkb_state*> shifted;

    // Builds the states once, so that a translation only has to pick one. They are never fed key
    // presses, so no result depends on the keys translated before it. A keymap with two groups
    // gets two plain and two shifted states.
    Keymap(xkb_context* owner, xkb_keymap* compiled) : context(owner), keymap(compiled) {
        const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap);
        const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
        // Turns the modifier's index into its bit: index 0 gives mask 1. A keymap without a Shift
        // modifier gets mask 0, which makes its shifted states equal to the plain ones.
        const xkb_mod_mask_t shiftMask = shift == XKB_MOD_INVALID ? 0 : (1u << shift);
        for (xkb_layout_index_t group = 0; group < groups; ++group) {
            plain.push_back(xkb_state_new(keymap));
            // The last argument is the locked group. With the depressed and latched groups at 0,
            // it alone decides the effective group.
            xkb_state_update_mask(plain.back(), 0, 0, 0, 0, 0, group);
            shifted.push_back(xkb_state_new(keymap));
            xkb_state_update_mask(shifted.back(), shiftMask, 0, 0, 0, 0, group);
        }
    }
    // A copy would release the same states, keymap and context a second time.
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;
    ~Keymap() {
        for (xkb_state* state : plain) xkb_state_unref(state);
        for (xkb_state* state : shifted) xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }

    std::uint32_t groups() const { return static_cast<std::uint32_t>(plain.size()); }

    // The character of the key's first level in `group`, as UTF-8; none for a
    // dead key or a key without a character.
    std::optional<std::string> firstLevel(xkb_keycode_t key, std::uint32_t group) const {
        const xkb_keysym_t* symbols = nullptr;
        // Asks the keymap directly, without a state, so neither Shift nor a lock has a part in the
        // result. A key with several symbols at this level counts as having none.
        if (xkb_keymap_key_get_syms_by_level(keymap, key, group, 0, &symbols) != 1) return std::nullopt;
        return text(symbols[0]);
    }

    // For "a" the library writes two bytes with the terminating zero, so `size` is 2 and one byte
    // is kept. It returns 0 for a symbol without a character and a negative number when the buffer
    // is too small; both give none.
    static std::optional<std::string> text(xkb_keysym_t symbol) {
        std::array<char, 16> buffer{};
        const int size = xkb_keysym_to_utf8(symbol, buffer.data(), buffer.size());
        if (size <= 1) return std::nullopt; // the size counts the terminating zero
        return std::string(buffer.data(), static_cast<std::size_t>(size - 1));
    }
};

namespace {

// The letter keys' evdev codes, a to z in QWERTY places.
constexpr std::array<std::uint16_t, 26> letterKeys{30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr std::uint16_t evdevOffset = 8; // an XKB keycode is the evdev code plus 8

// Whether a group types Latin letters on most letter keys, as "us", "de" or
// "fr" do and "ru" or "gr" do not.
bool typesLatin(const XkbKeyboardLayout::Keymap& keymap, std::uint32_t group) {
    int latin = 0;
    for (const std::uint16_t key : letterKeys) {
        const xkb_keysym_t* symbols = nullptr;
        // The keymap counts in XKB codes, so evdev code 30 is looked up as 38. A key without
        // exactly one symbol is passed over and so counts against the group.
        if (xkb_keymap_key_get_syms_by_level(keymap.keymap, key + evdevOffset, group, 0, &symbols) != 1) continue;
        const std::uint32_t character = xkb_keysym_to_utf32(symbols[0]);
        const bool ascii = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
        // Accented letters such as ä (0xE4) count as Latin. 0xD7 and 0xF7 lie within the range but
        // are the multiplication and division signs.
        if (ascii || (character >= 0xC0 && character <= 0x24F && character != 0xD7 && character != 0xF7)) ++latin;
    }
    // Six of the 26 keys may carry something else. The French layout has a comma in the place of
    // the QWERTY M and still reaches 25, while a Cyrillic one stays near 0.
    return latin >= 20;
}

// The caller owns the context and must release it or hand it to a Keymap; null when none could be
// made.
xkb_context* newContext() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Compilation problems are reported through our own log, once.
    if (context) xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    return context;
}

// Returns null when the context cannot be made or the names do not compile. On success the Keymap
// takes over both objects, so only the failure path releases the context.
std::shared_ptr<const XkbKeyboardLayout::Keymap> compile(const XkbNames& names) {
    xkb_context* context = newContext();
    if (!context) return nullptr;
    // A null field makes libxkbcommon use its default, so an empty name means "not given". The
    // pointers lead into `names`, which has to live until the keymap is compiled.
    const auto field = [](const std::string& value) { return value.empty() ? nullptr : value.c_str(); };
    const xkb_rule_names rules{field(names.rules), field(names.model), field(names.layout), field(names.variant),
                               field(names.options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::make_shared<const XkbKeyboardLayout::Keymap>(context, keymap);
}

// The US keymap, compiled once: the fallback and the Command layer of non-Latin layouts.
std::shared_ptr<const XkbKeyboardLayout::Keymap> usKeymap() {
    // A static local is initialised once, even with several threads calling. A failed compilation
    // is remembered too, so callers must allow for null.
    static const std::shared_ptr<const XkbKeyboardLayout::Keymap> keymap = compile({"evdev", "pc105", "us", "", ""});
    return keymap;
}

// Drops the carriage return of CRLF lines as well as blanks: "  us\r" has its first kept character
// at 2 and its last at 3, which gives "us".
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

// Reads plain name=value lines and does no shell expansion. Other names are ignored, a later line
// for the same name wins, and empty text gives empty names.
XkbNames parseKeyboardConfiguration(std::string_view text) {
    XkbNames names;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string entry = trimmed(line);
        if (entry.empty() || entry.front() == '#') continue;
        // Splits at the first equals sign, so a value may contain more of them.
        const auto equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = trimmed(std::string_view(entry).substr(0, equals));
        std::string value = trimmed(std::string_view(entry).substr(equals + 1));
        // Strips one matching pair of quotes: the seven characters of "us,ru" in quotes become the
        // five inside. The size check keeps a lone quote, which is its own front and back, from
        // making the length negative.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (name == "XKBMODEL")
            names.model = value;
        else if (name == "XKBLAYOUT")
            names.layout = value;
        else if (name == "XKBVARIANT")
            names.variant = value;
        else if (name == "XKBOPTIONS")
            names.options = value;
        else if (name == "XKBRULES")
            names.rules = value;
    }
    return names;
}

// Matches by prefix, so "jp106" counts. currentKeyboardType() relies on this to tell a JIS
// keyboard from the others.
bool isJapaneseModel(std::string_view model) { return model.starts_with("jp") || model == "pc98"; }

std::optional<std::uint16_t> evdevCode(std::uint16_t keyCode, PhysicalKeyboardLayout shape) {
    constexpr std::uint16_t grave = 50, section = 10;
    // On an ISO keyboard the two codes trade places before the look-up: 50 is looked up as 10, and
    // 10 as 50. All other codes, and these two on other shapes, go through unchanged.
    if (shape == PhysicalKeyboardLayout::iso && (keyCode == grave || keyCode == section)) {
        return EvdevKeyCodes::evdevCode(keyCode == grave ? section : grave);
    }
    return EvdevKeyCodes::evdevCode(keyCode);
}

// `keymap` must not be null, since translate() uses it unchecked; adopt() sees to that.
// `latinKeymap` may be null, and Command translations then give none.
XkbKeyboardLayout::XkbKeyboardLayout(std::shared_ptr<const Keymap> keymap, std::uint32_t group,
                                     std::shared_ptr<const Keymap> latinKeymap, std::uint32_t latinGroup)
    : keymap_(std::move(keymap)), group_(group), latinKeymap_(std::move(latinKeymap)), latinGroup_(latinGroup) {}

XkbKeyboardLayout::~XkbKeyboardLayout() = default;

// Goes from the key code to the evdev code and from there to the XKB code, then picks the keymap
// by state. Command reads the Latin keymap, so shortcuts keep their Latin letters while the user
// types in another script.
std::optional<std::string> XkbKeyboardLayout::translate(std::uint16_t keyCode, KeyTranslationState state,
                                                        std::uint32_t keyboardType) const {
    const auto evdev = evdevCode(keyCode, standardPhysicalLayout(keyboardType));
    if (!evdev) return std::nullopt;
    const xkb_keycode_t key = *evdev + evdevOffset;
    switch (state) {
    case KeyTranslationState::command:
        if (!latinKeymap_) return std::nullopt;
        return latinKeymap_->firstLevel(key, latinGroup_);
    case KeyTranslationState::plain:
    case KeyTranslationState::shift: {
        // Guards the two state vectors, which hold one entry per group; a keymap without groups
        // gives no characters at all.
        if (group_ >= keymap_->groups()) return std::nullopt;
        xkb_state* keyState = state == KeyTranslationState::shift ? keymap_->shifted[group_] : keymap_->plain[group_];
        // A key with several symbols yields no single one here, and text() turns that into none.
        return Keymap::text(xkb_state_key_get_one_sym(keyState, key));
    }
    }
    return std::nullopt;
}

// The connection to the X server and what it tells of the core keyboard.
struct XkbKeyboardLayouts::X11 {
    xcb_connection_t* connection = nullptr;
    // Negative until the core keyboard has been found; connect() gives up if it stays so.
    std::int32_t device = -1;
    std::uint8_t firstEvent = 0;
    TimerHandle watch;

    // Also cleans up when connect() returns early, at which point the watch has not been set.
    // Otherwise the watch must stop before the descriptor it refers to is closed.
    ~X11() {
        watch.cancel();
        if (connection) xcb_disconnect(connection);
    }
};

XkbKeyboardLayouts::XkbKeyboardLayouts(std::shared_ptr<Log> log) : logger_(std::move(log), "keyboard-layouts") {}

XkbKeyboardLayouts::XkbKeyboardLayouts(const XkbNames& names, std::shared_ptr<Log> log, std::uint32_t group)
    : XkbKeyboardLayouts(std::move(log)) {
    // The names are kept even when the US layout stands in, so the keyboard type still follows the
    // configured model.
    names_ = names;
    auto keymap = compile(names);
    if (!keymap) {
        logger_.error("The keyboard layout %{public}s cannot be compiled; the US layout stands in", names.layout);
        keymap = usKeymap();
    }
    adopt(std::move(keymap), group);
}

XkbKeyboardLayouts::~XkbKeyboardLayouts() = default;

// Sets the keymap, group, Latin keymap and layout together, so they cannot disagree. Each call
// makes a new layout object, and one handed out earlier stays unchanged for whoever still holds
// it. A group out of range becomes 0.
void XkbKeyboardLayouts::adopt(std::shared_ptr<const XkbKeyboardLayout::Keymap> keymap, std::uint32_t group) {
    keymap_ = std::move(keymap);
    group_ = keymap_ && group < keymap_->groups() ? group : 0;
    latinKeymap_ = nullptr;
    // Takes the first group that types Latin, counting from 0 and not from the active group. With
    // "ru,us" group 0 fails and group 1 is chosen, whichever of the two is active.
    for (std::uint32_t candidate = 0; keymap_ && candidate < keymap_->groups(); ++candidate) {
        if (typesLatin(*keymap_, candidate)) {
            latinKeymap_ = keymap_;
            latinGroup_ = candidate;
            break;
        }
    }
    // The US keymap can be null if it failed to compile; translate() checks for that.
    if (!latinKeymap_) {
        latinKeymap_ = usKeymap();
        latinGroup_ = 0;
    }
    layout_ = keymap_ ? std::shared_ptr<const XkbKeyboardLayout>(
                            new XkbKeyboardLayout(keymap_, group_, latinKeymap_, latinGroup_))
                      : nullptr;
}

std::shared_ptr<const KeyboardLayout> XkbKeyboardLayouts::currentLayout() { return layout_; }

std::uint32_t XkbKeyboardLayouts::currentKeyboardType() const {
    return isJapaneseModel(names_.model) ? jisKeyboardType : 0;
}

std::uint32_t XkbKeyboardLayouts::groupCount() const { return keymap_ ? keymap_->groups() : 0; }

// Choosing the active group again, or one out of range, does nothing, so the callback runs only
// after a real change and finds the new layout in place.
void XkbKeyboardLayouts::selectGroup(std::uint32_t group) {
    if (!keymap_ || group >= keymap_->groups() || group == group_) return;
    adopt(keymap_, group);
    if (onLayoutChanged) onLayoutChanged();
}

namespace {

// The rule names the X server's keymap was made from (the root window's _XKB_RULES_NAMES).
XkbNames serverRuleNames(xcb_connection_t* connection) {
    XkbNames names;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return names;
    constexpr std::string_view atomName = "_XKB_RULES_NAMES";
    // Asks only for an atom that exists. If nobody has ever set the property there is none, the
    // read below then fails, and the names stay empty.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(atomName.size()), atomName.data()),
        nullptr);
    if (!atom) return names;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr);
    std::free(atom);
    if (!property) return names;
    const char* value = static_cast<const char*>(xcb_get_property_value(property));
    const int length = xcb_get_property_value_length(property);
    // rules, model, layout, variant and options, each ended by a zero byte.
    std::array<std::string*, 5> fields{&names.rules, &names.model, &names.layout, &names.variant, &names.options};
    std::size_t field = 0;
    std::string current;
    // For "evdev\0pc105\0us,ru\0,\0\0" each zero byte closes a field: rules "evdev", model
    // "pc105", layout "us,ru", variant "," and empty options. Anything after the fifth is ignored.
    for (int i = 0; i < length && field < fields.size(); ++i) {
        if (value[i] == '\0') {
            *fields[field++] = std::exchange(current, {});
        } else {
            current.push_back(value[i]);
        }
    }
    // Keeps a last field that has no zero byte after it.
    if (field < fields.size() && !current.empty()) *fields[field] = current;
    std::free(property);
    return names;
}

} // namespace

// Any step that fails returns null, which lets make() fall back to the configuration file. The
// events are selected before the keymap is first read, so that a change in between is still
// announced.
std::unique_ptr<XkbKeyboardLayouts> XkbKeyboardLayouts::connect(Scheduler& scheduler, std::shared_ptr<Log> log,
                                                                const char* display) {
    auto x11 = std::make_unique<X11>();
    x11->connection = xcb_connect(display, nullptr);
    if (!x11->connection || xcb_connection_has_error(x11->connection)) return nullptr;
    std::uint8_t firstEvent = 0;
    // The extension has to be set up on this connection before the other XKB calls can work. It
    // also gives the event code by which readX11Events() recognises XKB events.
    if (!xkb_x11_setup_xkb_extension(x11->connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
        return nullptr;
    }
    x11->firstEvent = firstEvent;
    x11->device = xkb_x11_get_core_keyboard_device_id(x11->connection);
    if (x11->device < 0) return nullptr;

    // Layout switches (group changes), new keymaps and another keyboard.
    constexpr std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                       XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                       XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                       XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // Only the group parts of the state are selected, so pressing Shift or another modifier sends
    // no event.
    details.affectState =
        XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = details.affectState;
    // The checked form waits for the server's verdict, so a refusal shows up here and not later as
    // a stray error in the event queue. The caller has to free the error.
    xcb_generic_error_t* error = xcb_request_check(
        x11->connection,
        xcb_xkb_select_events_aux_checked(x11->connection, static_cast<xcb_xkb_device_spec_t>(x11->device), events, 0,
                                          0, mapParts, mapParts, &details));
    if (error) {
        std::free(error);
        return nullptr;
    }

    std::unique_ptr<XkbKeyboardLayouts> layouts(new XkbKeyboardLayouts(std::move(log)));
    layouts->x11_ = std::move(x11);
    layouts->reloadFromX11();
    auto* raw = layouts.get();
    // The watch belongs to the object and stops with it, so `raw` never outlives it.
    layouts->x11_->watch =
        scheduler.watchReadable(xcb_get_file_descriptor(layouts->x11_->connection), [raw] { raw->readX11Events(); });
    return layouts;
}

// Tries the X server first and the system's keyboard file second. A missing file leaves the text
// empty, so the names are empty and libxkbcommon's defaults apply.
std::unique_ptr<XkbKeyboardLayouts> XkbKeyboardLayouts::make(Scheduler& scheduler, std::shared_ptr<Log> log) {
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        // `log` is copied here because the fallback below needs it if the connection fails.
        if (auto layouts = connect(scheduler, log)) return layouts;
    }
    std::ifstream file("/etc/default/keyboard");
    std::stringstream text;
    if (file) text << file.rdbuf();
    return std::make_unique<XkbKeyboardLayouts>(parseKeyboardConfiguration(text.str()), std::move(log));
}

// Reads everything afresh: names, keymap and active group. It needs `x11_` to be set, and it does
// not call onLayoutChanged, which is left to the caller.
void XkbKeyboardLayouts::reloadFromX11() {
    xcb_connection_t* connection = x11_->connection;
    names_ = serverRuleNames(connection);
    std::shared_ptr<const XkbKeyboardLayout::Keymap> keymap;
    if (xkb_context* context = newContext()) {
        xkb_keymap* compiled =
            xkb_x11_keymap_new_from_device(context, connection, x11_->device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (compiled) {
            // The Keymap now owns the context and the compiled keymap; in the other branch the
            // context has no owner yet and is released by hand.
            keymap = std::make_shared<const XkbKeyboardLayout::Keymap>(context, compiled);
        } else {
            xkb_context_unref(context);
        }
    }
    std::uint32_t group = 0;
    if (keymap) {
        if (xkb_state* state = xkb_x11_state_new_from_device(keymap->keymap, connection, x11_->device)) {
            // The effective group combines the base, latched and locked ones, so it is the one
            // that typing uses at this moment. If the state cannot be read, group 0 is assumed.
            group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
            xkb_state_unref(state);
        }
    } else {
        logger_.error("The X server's keyboard layout %{public}s cannot be read; the US layout stands in",
                      names_.layout);
        keymap = usKeymap();
    }
    adopt(std::move(keymap), group);
}

// Empties the queue before calling onLayoutChanged, so a burst of events leads to one
// notification, sent when the final layout is in place.
void XkbKeyboardLayouts::readX11Events() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x11_->connection)) {
        if (event->response_type == x11_->firstEvent) {
            // Every XKB event carries its own type in the second byte.
            const std::uint8_t type = reinterpret_cast<const std::uint8_t*>(event)[1];
            if (type == XCB_XKB_NEW_KEYBOARD_NOTIFY || type == XCB_XKB_MAP_NOTIFY) {
                reloadFromX11();
                changed = true;
            } else if (type == XCB_XKB_STATE_NOTIFY) {
                const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
                // A group switch reuses the compiled keymap and only builds a new layout over it.
                // An event that repeats the active group, or names one the keymap lacks, is
                // ignored.
                if (keymap_ && state->group != group_ && state->group < keymap_->groups()) {
                    adopt(keymap_, state->group);
                    changed = true;
                }
            }
        }
        std::free(event);
    }
    if (changed && onLayoutChanged) onLayoutChanged();
}

} // namespace lorvo
