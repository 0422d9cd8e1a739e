/*
 * Shows an icon with a menu in the desktop's panel by exporting two objects, the item and its
 * menu, on a private session bus connection. StatusNotifierTray::create() connects, checks that a
 * panel is there, claims a bus name, registers the objects and announces the item. After that the
 * caller has to run pump() regularly: it reads the socket and dispatches the panel's calls to
 * handleItem and handleMenu, which get the tray as their user data and build replies from its
 * entries, tooltip and icon. Clicks are collected while a call is answered and run once the reply
 * is queued. Destroying the tray closes the connection.
 */
#include "platform/StatusNotifierTray.h"

#include "sdl/SdlPtr.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace {

const char* const BUS = "org.freedesktop.DBus";
const char* const BUS_PATH = "/org/freedesktop/DBus";
const char* const WATCHER = "org.kde.StatusNotifierWatcher";
const char* const WATCHER_PATH = "/StatusNotifierWatcher";
const char* const ITEM = "org.kde.StatusNotifierItem";
const char* const ITEM_PATH = "/StatusNotifierItem";
const char* const MENU = "com.canonical.dbusmenu";
// The panel learns this path from the item's Menu property, so the exported path and the property
// value have to agree; both use this constant.
const char* const MENU_PATH = "/MenuBar";
const char* const PROPERTIES = "org.freedesktop.DBus.Properties";
const char* const INTROSPECTABLE = "org.freedesktop.DBus.Introspectable";
const char* const ITEM_ID = "nalvu";
// The panel answers at once or not at all; the program must not hang on it.
constexpr int CALL_TIMEOUT_MS = 500;
constexpr dbus_uint32_t MENU_VERSION = 3;

// The names GetAll walks through. Each one needs a branch in appendItemProperty, because
// appendProperties writes the name before it asks for the value. A new property also belongs in
// the introspection text below, with the same type.
const char* const ITEM_PROPERTIES[] = {"Category",
                                       "Id",
                                       "Title",
                                       "Status",
                                       "WindowId",
                                       "IconName",
                                       "IconThemePath",
                                       "IconPixmap",
                                       "OverlayIconName",
                                       "OverlayIconPixmap",
                                       "AttentionIconName",
                                       "AttentionIconPixmap",
                                       "AttentionMovieName",
                                       "ToolTip",
                                       "ItemIsMenu",
                                       "Menu"};
const char* const MENU_PROPERTIES[] = {"Version", "TextDirection", "Status", "IconThemePath"};

// The types declared here are the ones appendItemProperty writes, such as a(iiay) for the pixmaps
// and o for Menu. Change the two together, or a panel that trusts the description misreads the
// values.
const char* const ITEM_INTROSPECTION =
    "<node><interface name=\"org.kde.StatusNotifierItem\">"
    "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\"/><arg name=\"y\" type=\"i\"/></method>"
    "<method name=\"Activate\"><arg name=\"x\" type=\"i\"/><arg name=\"y\" type=\"i\"/></method>"
    "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\"/><arg name=\"y\" type=\"i\"/></method>"
    "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\"/><arg name=\"orientation\" type=\"s\"/></method>"
    "<property name=\"Category\" type=\"s\" access=\"read\"/><property name=\"Id\" type=\"s\" access=\"read\"/>"
    "<property name=\"Title\" type=\"s\" access=\"read\"/><property name=\"Status\" type=\"s\" access=\"read\"/>"
    "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
    "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconThemePath\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>"
    "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
    "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
    "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
    "<signal name=\"NewIcon\"/><signal name=\"NewToolTip\"/><signal name=\"NewStatus\"><arg type=\"s\"/></signal>"
    "</interface></node>";

// The argument types match what answerMenuCall reads and appends: GetLayout, for instance, takes
// i, i and as, and returns u followed by (ia{sv}av). A change to a reply there has to be repeated
// here.
const char* const MENU_INTROSPECTION =
    "<node><interface name=\"com.canonical.dbusmenu\">"
    "<method name=\"GetLayout\"><arg type=\"i\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
    "<arg type=\"as\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/>"
    "<arg type=\"(ia{sv}av)\" direction=\"out\"/></method>"
    "<method name=\"GetGroupProperties\"><arg type=\"ai\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
    "<arg type=\"a(ia{sv})\" direction=\"out\"/></method>"
    "<method name=\"GetProperty\"><arg type=\"i\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
    "<arg type=\"v\" direction=\"out\"/></method>"
    "<method name=\"Event\"><arg type=\"i\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
    "<arg type=\"v\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/></method>"
    "<method name=\"EventGroup\"><arg type=\"a(isvu)\" direction=\"in\"/><arg type=\"ai\" direction=\"out\"/>"
    "</method>"
    "<method name=\"AboutToShow\"><arg type=\"i\" direction=\"in\"/><arg type=\"b\" direction=\"out\"/></method>"
    "<method name=\"AboutToShowGroup\"><arg type=\"ai\" direction=\"in\"/><arg type=\"ai\" direction=\"out\"/>"
    "<arg type=\"ai\" direction=\"out\"/></method>"
    "<property name=\"Version\" type=\"u\" access=\"read\"/>"
    "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
    "<property name=\"Status\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
    "<signal name=\"LayoutUpdated\"><arg type=\"u\"/><arg type=\"i\"/></signal>"
    "</interface></node>";

// Messages are reference counted by libdbus. The pointer gives up this code's one reference;
// sending takes a reference of its own, so a message may go out of scope right after it is queued.
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// Sends `call` and waits for the answer; null on any error or timeout.
MessagePtr callAndWait(DBusConnection* connection, const MessagePtr& call)
{
    if (!call) {
        return nullptr;
    }
    // The error is there for the library to fill and is dropped at once: callers learn from the
    // null pointer that something failed, not what. An error reply from the other side also ends
    // as null.
    DBusError error;
    dbus_error_init(&error);
    MessagePtr reply(dbus_connection_send_with_reply_and_block(connection, call.get(), CALL_TIMEOUT_MS, &error));
    dbus_error_free(&error);
    return reply;
}

void appendString(DBusMessageIter* iter, const char* text)
{
    // The library wants the address of the value, which for a string is the address of the
    // pointer, and copies the text into the message.
    dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &text);
}

// A variant holding one value of a basic type.
template <typename T> void appendVariant(DBusMessageIter* iter, int type, T value)
{
    // A basic type's code is its signature letter, so DBUS_TYPE_STRING gives "s". The library
    // reads as many bytes from the value as the type says, so T has to have that width. That is
    // why callers pass dbus_bool_t (four bytes) and not bool.
    const char signature[2] = {static_cast<char>(type), '\0'};
    DBusMessageIter variant;
    dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, &value);
    dbus_message_iter_close_container(iter, &variant);
}

// An a(iiay) list of icon pictures: the icon, or none.
void appendPixmaps(DBusMessageIter* iter, const StatusNotifierTray* tray)
{
    // The array is opened and closed even with nothing to put in it: an empty list still has to
    // carry its element type, or the enclosing value would not match its signature.
    DBusMessageIter list;
    dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "(iiay)", &list);
    if (tray && !tray->iconPixels.empty()) {
        DBusMessageIter picture;
        dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &picture);
        const dbus_int32_t w = tray->iconWidth;
        const dbus_int32_t h = tray->iconHeight;
        dbus_message_iter_append_basic(&picture, DBUS_TYPE_INT32, &w);
        dbus_message_iter_append_basic(&picture, DBUS_TYPE_INT32, &h);
        DBusMessageIter bytes;
        dbus_message_iter_open_container(&picture, DBUS_TYPE_ARRAY, "y", &bytes);
        // The library takes the address of the data pointer and a count of bytes. takeIcon packed
        // the rows without padding, so the count is width times height times 4: a 24 by 24 icon
        // has 2304 bytes.
        const uint8_t* data = tray->iconPixels.data();
        dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, static_cast<int>(tray->iconPixels.size()));
        dbus_message_iter_close_container(&picture, &bytes);
        dbus_message_iter_close_container(&list, &picture);
    }
    dbus_message_iter_close_container(iter, &list);
}

// The variant of one property of the item; false for a name it does not have.
bool appendItemProperty(DBusMessageIter* iter, const char* name, const StatusNotifierTray& tray)
{
    DBusMessageIter variant;
    if (std::strcmp(name, "Category") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, "ApplicationStatus");
    } else if (std::strcmp(name, "Id") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, ITEM_ID);
    } else if (std::strcmp(name, "Title") == 0) {
        // The tooltip text doubles as the title.
        appendVariant(iter, DBUS_TYPE_STRING, tray.tooltip.c_str());
    } else if (std::strcmp(name, "Status") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, "Active");
    } else if (std::strcmp(name, "WindowId") == 0) {
        appendVariant(iter, DBUS_TYPE_INT32, dbus_int32_t{0});
    } else if (std::strcmp(name, "IconName") == 0 || std::strcmp(name, "IconThemePath") == 0 ||
               std::strcmp(name, "OverlayIconName") == 0 || std::strcmp(name, "AttentionIconName") == 0 ||
               std::strcmp(name, "AttentionMovieName") == 0) {
        // Empty names say there is no themed icon to look up, which leaves the pixels in
        // IconPixmap as the picture to draw.
        appendVariant(iter, DBUS_TYPE_STRING, "");
    } else if (std::strcmp(name, "IconPixmap") == 0 || std::strcmp(name, "OverlayIconPixmap") == 0 ||
               std::strcmp(name, "AttentionIconPixmap") == 0) {
        dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "a(iiay)", &variant);
        // A null tray makes appendPixmaps write an empty list, so the overlay and attention
        // pictures have the right type and no content.
        appendPixmaps(&variant, std::strcmp(name, "IconPixmap") == 0 ? &tray : nullptr);
        dbus_message_iter_close_container(iter, &variant);
    } else if (std::strcmp(name, "ToolTip") == 0) {
        dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &variant);
        DBusMessageIter tip;
        dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &tip);
        // The four fields are icon name, pictures, title and description. Here just the title is
        // filled; the order and types have to follow the signature opened above.
        appendString(&tip, "");
        appendPixmaps(&tip, nullptr);
        appendString(&tip, tray.tooltip.c_str());
        appendString(&tip, "");
        dbus_message_iter_close_container(&variant, &tip);
        dbus_message_iter_close_container(iter, &variant);
    } else if (std::strcmp(name, "ItemIsMenu") == 0) {
        appendVariant(iter, DBUS_TYPE_BOOLEAN, dbus_bool_t{TRUE});
    } else if (std::strcmp(name, "Menu") == 0) {
        appendVariant(iter, DBUS_TYPE_OBJECT_PATH, MENU_PATH);
    } else {
        // Nothing has been appended at this point, so answerProperties can drop the unfinished
        // reply and send an error in its place.
        return false;
    }
    return true;
}

// Keeps the same contract as appendItemProperty: one variant on true, nothing written on false.
// The values do not depend on the tray, so handleMenu passes this function directly, without a
// lambda.
bool appendMenuProperty(DBusMessageIter* iter, const char* name)
{
    if (std::strcmp(name, "Version") == 0) {
        appendVariant(iter, DBUS_TYPE_UINT32, MENU_VERSION);
    } else if (std::strcmp(name, "TextDirection") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, "ltr");
    } else if (std::strcmp(name, "Status") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, "normal");
    } else if (std::strcmp(name, "IconThemePath") == 0) {
        // An empty array of strings inside a variant takes two nested containers, and the inner
        // one has to be closed first.
        DBusMessageIter variant;
        DBusMessageIter list;
        dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
        dbus_message_iter_close_container(&variant, &list);
        dbus_message_iter_close_container(iter, &variant);
    } else {
        return false;
    }
    return true;
}

// An a{sv} of the named properties (all of them for an empty list).
template <typename Append>
void appendProperties(DBusMessageIter* iter, const char* const* names, size_t count, Append append)
{
    // A count of 0 writes an empty dictionary, which is how answerProperties replies to GetAll for
    // a different interface.
    DBusMessageIter dict;
    dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (size_t i = 0; i < count; ++i) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        appendString(&entry, names[i]);
        // The result is not looked at, so the names passed in have to be ones that append accepts.
        // With a refused name the entry would hold a key and no value, which is not a valid
        // dictionary entry.
        append(&entry, names[i]);
        dbus_message_iter_close_container(&dict, &entry);
    }
    dbus_message_iter_close_container(iter, &dict);
}

// An empty list means no filter, so every name passes. The panel sends one when it wants whatever
// the item has.
bool wanted(const std::vector<std::string>& names, const char* name)
{
    if (names.empty()) {
        return true;
    }
    for (const std::string& n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// The menu itself and its entries have separate property lists. A name added to either also needs
// a branch in appendMenuItemProperty.
const char* const ROOT_ITEM_PROPERTIES[] = {"children-display"};
const char* const ENTRY_PROPERTIES[] = {"type", "label", "enabled", "visible", "toggle-type", "toggle-state"};

// With three entries the valid ids are 0 to 3, while -1 and 4 are refused. Ids from the panel have
// to pass this check before they reach the append functions below, which use id - 1 as an index
// without checking it again.
bool isMenuItem(const StatusNotifierTray& tray, dbus_int32_t id)
{
    return id >= 0 && static_cast<size_t>(id) <= tray.entries.size();
}

// The variant of one property of menu item `id` (0 is the menu itself, 1...
// the entries); false for a name the item does not have.
bool appendMenuItemProperty(DBusMessageIter* iter, const StatusNotifierTray& tray, dbus_int32_t id, const char* name)
{
    // The menu itself is dealt with first because it has no entry: the branches after this one
    // index with id - 1, which would be -1 here.
    if (id == 0) {
        if (std::strcmp(name, "children-display") != 0) {
            return false;
        }
        appendVariant(iter, DBUS_TYPE_STRING, "submenu");
    } else if (std::strcmp(name, "type") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, "standard");
    } else if (std::strcmp(name, "label") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, tray.entries[static_cast<size_t>(id - 1)].label.c_str());
    } else if (std::strcmp(name, "enabled") == 0 || std::strcmp(name, "visible") == 0) {
        appendVariant(iter, DBUS_TYPE_BOOLEAN, dbus_bool_t{TRUE});
    } else if (!tray.entries[static_cast<size_t>(id - 1)].checkbox) {
        // The names shared by all entries have been dealt with above. What is left are the toggle
        // names and unknown ones, and a plain entry has neither.
        return false;
    } else if (std::strcmp(name, "toggle-type") == 0) {
        appendVariant(iter, DBUS_TYPE_STRING, "checkmark");
    } else if (std::strcmp(name, "toggle-state") == 0) {
        // 1 shows the tick and 0 leaves it off. The value is the entry's state at the time of the
        // call, so the panel sees a change when it asks again.
        appendVariant(iter, DBUS_TYPE_INT32, dbus_int32_t{tray.entries[static_cast<size_t>(id - 1)].checked ? 1 : 0});
    } else {
        return false;
    }
    return true;
}

// The a{sv} of menu item `id`, only the `names` asked for (all when empty).
void appendMenuItemProperties(DBusMessageIter* iter, const StatusNotifierTray& tray, dbus_int32_t id,
                              const std::vector<std::string>& names)
{
    // Picks the list that fits the id, so that the loop can treat the menu and its entries alike.
    const char* const* keys = id == 0 ? ROOT_ITEM_PROPERTIES : ENTRY_PROPERTIES;
    const size_t count = id == 0 ? sizeof ROOT_ITEM_PROPERTIES / sizeof *ROOT_ITEM_PROPERTIES
                                 : sizeof ENTRY_PROPERTIES / sizeof *ENTRY_PROPERTIES;
    DBusMessageIter dict;
    dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (size_t i = 0; i < count; ++i) {
        // Only check boxes have the toggle properties.
        if (!wanted(names, keys[i]) || (id > 0 && !tray.entries[static_cast<size_t>(id - 1)].checkbox &&
                                        std::strncmp(keys[i], "toggle", 6) == 0)) {
            // The skip comes before the dictionary entry is opened. Once the key is written a
            // value has to follow, and appendMenuItemProperty writes none for the toggle names of
            // a plain entry.
            continue;
        }
        DBusMessageIter pair;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &pair);
        appendString(&pair, keys[i]);
        appendMenuItemProperty(&pair, tray, id, keys[i]);
        dbus_message_iter_close_container(&dict, &pair);
    }
    dbus_message_iter_close_container(iter, &dict);
}

// (ia{sv}av): the item, and below the menu itself its entries.
void appendLayout(DBusMessageIter* iter, const StatusNotifierTray& tray, dbus_int32_t id, int depth,
                  const std::vector<std::string>& names)
{
    DBusMessageIter node;
    dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &node);
    const dbus_int32_t itemId = id;
    dbus_message_iter_append_basic(&node, DBUS_TYPE_INT32, &itemId);
    appendMenuItemProperties(&node, tray, id, names);
    DBusMessageIter children;
    // The children array is the third field of the struct, so it is written for entries too, where
    // it stays empty.
    dbus_message_iter_open_container(&node, DBUS_TYPE_ARRAY, "v", &children);
    // A depth of 0 asks for the item alone. Negative depths mean no limit and pass this test as
    // well: -1 becomes -2 one level down and is still not 0. Entries have no children, so the
    // recursion ends after one level.
    if (id == 0 && depth != 0) {
        for (size_t i = 0; i < tray.entries.size(); ++i) {
            DBusMessageIter child;
            dbus_message_iter_open_container(&children, DBUS_TYPE_VARIANT, "(ia{sv}av)", &child);
            // Ids are the index plus one, since 0 is taken by the menu itself: entries[0] is sent
            // as id 1. handleMenu relies on the reverse step when a click comes back.
            appendLayout(&child, tray, static_cast<int>(i) + 1, depth - 1, names);
            dbus_message_iter_close_container(&children, &child);
        }
    }
    dbus_message_iter_close_container(&node, &children);
    dbus_message_iter_close_container(iter, &node);
}

// The iterator has to stand on an array. At its end the type reads as invalid and the loop stops;
// elements of another type stop it at once and give an empty list. The text belongs to the
// message, so it is copied into strings that can outlive it.
std::vector<std::string> readStrings(DBusMessageIter* list)
{
    std::vector<std::string> strings;
    DBusMessageIter item;
    dbus_message_iter_recurse(list, &item);
    while (dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus_message_iter_get_basic(&item, &text);
        strings.emplace_back(text);
        dbus_message_iter_next(&item);
    }
    return strings;
}

// Works like readStrings: it stops at the end of the array or at the first element that is not a
// 32-bit integer, and returns what it has read so far.
std::vector<dbus_int32_t> readInts(DBusMessageIter* list)
{
    std::vector<dbus_int32_t> ints;
    DBusMessageIter item;
    dbus_message_iter_recurse(list, &item);
    while (dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_INT32) {
        dbus_int32_t value = 0;
        dbus_message_iter_get_basic(&item, &value);
        ints.push_back(value);
        dbus_message_iter_next(&item);
    }
    return ints;
}

// Answers a Properties call for `interface`; null when the call is not one.
template <typename Append>
MessagePtr answerProperties(DBusMessage* message, const char* interface, const char* const* names, size_t count,
                            Append append)
{
    // Both strings point into the message and are valid as long as it is; they are not freed here.
    const char* asked = nullptr;
    const char* name = nullptr;
    if (dbus_message_is_method_call(message, PROPERTIES, "GetAll") &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &asked, DBUS_TYPE_INVALID)) {
        MessagePtr reply(dbus_message_new_method_return(message));
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply.get(), &iter);
        if (std::strcmp(asked, interface) == 0) {
            appendProperties(&iter, names, count, append);
        } else {
            // GetAll for another interface gets an empty dictionary instead of an error, so a
            // panel that asks about several interfaces can carry on.
            appendProperties(&iter, names, 0, append);
        }
        return reply;
    }
    if (dbus_message_is_method_call(message, PROPERTIES, "Get") &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &asked, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        MessagePtr reply(dbus_message_new_method_return(message));
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply.get(), &iter);
        // The interface is compared first, so append runs only for names of this object. On
        // failure the prepared reply is freed as the function returns, and the caller gets an
        // error that names the property.
        if (std::strcmp(asked, interface) != 0 || !append(&iter, name)) {
            return MessagePtr(dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_PROPERTY, name));
        }
        return reply;
    }
    // Null also covers a Get or GetAll whose arguments have the wrong types. The handlers then try
    // their other answers, and the library refuses the call in the end.
    return nullptr;
}

// Null means the message is something else, as with answerProperties, so the handlers can chain
// the two.
MessagePtr answerIntrospection(DBusMessage* message, const char* xml)
{
    if (!dbus_message_is_method_call(message, INTROSPECTABLE, "Introspect")) {
        return nullptr;
    }
    MessagePtr reply(dbus_message_new_method_return(message));
    dbus_message_append_args(reply.get(), DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID);
    return reply;
}

// Without a reply the message is reported as not handled, and the library then answers a method
// call with an unknown method error. With one, the message is queued and the caller's reference
// can be dropped.
DBusHandlerResult sendReply(DBusConnection* connection, const MessagePtr& reply)
{
    if (!reply) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    dbus_connection_send(connection, reply.get(), nullptr);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Tries properties, then introspection, then the actions; the first step that yields a reply wins.
// The tray is the pointer registered in create(), and this handler just reads it.
DBusHandlerResult handleItem(DBusConnection* connection, DBusMessage* message, void* data)
{
    const auto& tray = *static_cast<StatusNotifierTray*>(data);
    MessagePtr reply = answerProperties(
        message, ITEM, ITEM_PROPERTIES, sizeof ITEM_PROPERTIES / sizeof *ITEM_PROPERTIES,
        [&tray](DBusMessageIter* iter, const char* name) { return appendItemProperty(iter, name, tray); });
    if (!reply) {
        reply = answerIntrospection(message, ITEM_INTROSPECTION);
    }
    // The item is its menu (ItemIsMenu): the panel opens the menu on a
    // click itself, and the other actions have nothing to do.
    if (!reply && (dbus_message_is_method_call(message, ITEM, "Activate") ||
                   dbus_message_is_method_call(message, ITEM, "SecondaryActivate") ||
                   dbus_message_is_method_call(message, ITEM, "ContextMenu") ||
                   dbus_message_is_method_call(message, ITEM, "Scroll"))) {
        // An empty return still matters: without it the panel would get an error for a call that
        // the item's interface declares.
        reply.reset(dbus_message_new_method_return(message));
    }
    return sendReply(connection, reply);
}

// Builds the reply to one menu method, or returns null if the method is not known. Clicks are not
// run here: their zero-based entry indexes go into clicked, and handleMenu acts on them after the
// reply is queued.
MessagePtr answerMenuCall(DBusMessage* message, const StatusNotifierTray& tray, std::vector<size_t>& clicked)
{
    DBusMessageIter args;
    // False when the message has no arguments at all. The methods below that test it then work
    // with their default values.
    const bool hasArgs = dbus_message_iter_init(message, &args);
    MessagePtr reply(dbus_message_new_method_return(message));
    DBusMessageIter out;
    dbus_message_iter_init_append(reply.get(), &out);

    if (dbus_message_is_method_call(message, MENU, "GetLayout")) {
        // The defaults describe the whole menu: start at the menu itself, no depth limit, no
        // filter on names. Arguments are read in order and replace them one by one, so a call that
        // brings just the parent still gets an answer.
        dbus_int32_t parent = 0;
        dbus_int32_t depth = -1;
        std::vector<std::string> names;
        if (hasArgs && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32) {
            dbus_message_iter_get_basic(&args, &parent);
            dbus_message_iter_next(&args);
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32) {
                dbus_message_iter_get_basic(&args, &depth);
                dbus_message_iter_next(&args);
            }
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
                names = readStrings(&args);
            }
        }
        // Has to come before appendLayout, which indexes the entries with this id. The half-made
        // reply is freed on return.
        if (!isMenuItem(tray, parent)) {
            return MessagePtr(dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "no such menu item"));
        }
        // The number tells the panel which state of the menu it got. handleMenu raises it when a
        // tick changes and sends the new one with LayoutUpdated, so the panel can tell an old
        // layout from a current one.
        const dbus_uint32_t revision = tray.revision;
        dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &revision);
        appendLayout(&out, tray, parent, depth, names);
        return reply;
    }
    if (dbus_message_is_method_call(message, MENU, "GetGroupProperties")) {
        std::vector<dbus_int32_t> ids;
        std::vector<std::string> names;
        if (hasArgs && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
            ids = readInts(&args);
            dbus_message_iter_next(&args);
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
                names = readStrings(&args);
            }
        }
        DBusMessageIter list;
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(ia{sv})", &list);
        // Unknown ids are left out without an error, so the answer can be shorter than the
        // question: with three entries, ids 0, 2 and 9 bring back 0 and 2. Each struct carries its
        // id, so the panel can match them up.
        for (dbus_int32_t id : ids) {
            if (!isMenuItem(tray, id)) {
                continue;
            }
            DBusMessageIter item;
            dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &item);
            dbus_message_iter_append_basic(&item, DBUS_TYPE_INT32, &id);
            appendMenuItemProperties(&item, tray, id, names);
            dbus_message_iter_close_container(&list, &item);
        }
        dbus_message_iter_close_container(&out, &list);
        return reply;
    }
    if (dbus_message_is_method_call(message, MENU, "GetProperty")) {
        dbus_int32_t id = 0;
        const char* name = nullptr;
        if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_STRING, &name,
                                   DBUS_TYPE_INVALID) ||
            !isMenuItem(tray, id)) {
            return MessagePtr(dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "no such menu item"));
        }
        // On false nothing was written to the reply, and a method return without its value would
        // break the declared signature; hence the error.
        if (!appendMenuItemProperty(&out, tray, id, name)) {
            return MessagePtr(dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "no such property"));
        }
        return reply;
    }
    if (dbus_message_is_method_call(message, MENU, "Event")) {
        // An event that brings no id keeps 0, the menu itself, which passes the check below and
        // triggers nothing.
        dbus_int32_t id = 0;
        const char* eventId = "";
        if (hasArgs && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32) {
            dbus_message_iter_get_basic(&args, &id);
            dbus_message_iter_next(&args);
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) {
                dbus_message_iter_get_basic(&args, &eventId);
            }
        }
        if (!isMenuItem(tray, id)) {
            return MessagePtr(dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "no such menu item"));
        }
        // Id 3 becomes index 2. The menu itself cannot be clicked, and other kinds of event on a
        // valid item are acknowledged with an empty reply. The event's data and time stamp are not
        // read.
        if (id > 0 && std::strcmp(eventId, "clicked") == 0) {
            clicked.push_back(static_cast<size_t>(id - 1));
        }
        return reply;
    }
    if (dbus_message_is_method_call(message, MENU, "EventGroup")) {
        DBusMessageIter events;
        DBusMessageIter unknown;
        // The reply is a list of the ids that were not found. It is opened before the events are
        // read and filled along the way, so it has to be closed on the way out even when it stays
        // empty.
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &unknown);
        if (hasArgs && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
            dbus_message_iter_recurse(&args, &events);
            while (dbus_message_iter_get_arg_type(&events) == DBUS_TYPE_STRUCT) {
                DBusMessageIter event;
                dbus_message_iter_recurse(&events, &event);
                // Starts as -1, which isMenuItem refuses, so an event without a readable id is
                // reported as unknown and not taken for the menu itself.
                dbus_int32_t id = -1;
                const char* eventId = "";
                if (dbus_message_iter_get_arg_type(&event) == DBUS_TYPE_INT32) {
                    dbus_message_iter_get_basic(&event, &id);
                    dbus_message_iter_next(&event);
                    if (dbus_message_iter_get_arg_type(&event) == DBUS_TYPE_STRING) {
                        dbus_message_iter_get_basic(&event, &eventId);
                    }
                }
                // With two entries, clicks on ids 1 and 5 put index 0 into clicked and 5 into the
                // reply. One bad id does not stop the events after it.
                if (!isMenuItem(tray, id)) {
                    dbus_message_iter_append_basic(&unknown, DBUS_TYPE_INT32, &id);
                } else if (id > 0 && std::strcmp(eventId, "clicked") == 0) {
                    clicked.push_back(static_cast<size_t>(id - 1));
                }
                dbus_message_iter_next(&events);
            }
        }
        dbus_message_iter_close_container(&out, &unknown);
        return reply;
    }
    if (dbus_message_is_method_call(message, MENU, "AboutToShow")) {
        // False tells the panel that it may show the layout it has. Changed ticks are announced by
        // LayoutUpdated when they happen, so there is nothing to refresh at this moment.
        const dbus_bool_t needsUpdate = FALSE;
        dbus_message_iter_append_basic(&out, DBUS_TYPE_BOOLEAN, &needsUpdate);
        return reply;
    }
    if (dbus_message_is_method_call(message, MENU, "AboutToShowGroup")) {
        DBusMessageIter none;
        // The two arrays are the menus that need an update and the ids that were not found. Both
        // are declared as outputs, so both are written, empty.
        for (int i = 0; i < 2; ++i) {
            dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &none);
            dbus_message_iter_close_container(&out, &none);
        }
        return reply;
    }
    // The reply prepared at the top is freed here, and handleMenu reports the call as not handled.
    return nullptr;
}

// Unlike handleItem this one changes the tray: a click can flip an entry's tick and raise the
// revision. The answer is built from the state before the click, and the change follows as a
// signal.
DBusHandlerResult handleMenu(DBusConnection* connection, DBusMessage* message, void* data)
{
    auto& tray = *static_cast<StatusNotifierTray*>(data);
    MessagePtr reply = answerProperties(message, MENU, MENU_PROPERTIES,
                                        sizeof MENU_PROPERTIES / sizeof *MENU_PROPERTIES, appendMenuProperty);
    if (!reply) {
        reply = answerIntrospection(message, MENU_INTROSPECTION);
    }
    std::vector<size_t> clicked;
    if (!reply) {
        reply = answerMenuCall(message, tray, clicked);
    }
    const DBusHandlerResult result = sendReply(connection, reply);
    // Answered first: an entry may end the program's wait for the panel.
    for (size_t index : clicked) {
        // The index passed isMenuItem during this same call. The reference is held across the
        // callbacks below, so they must not add or remove entries or destroy the tray.
        StatusNotifierTray::Entry& entry = tray.entries[index];
        if (entry.callback) {
            entry.callback(entry.userData, nullptr);
        }
        if (entry.checkbox) {
            // The new state is the opposite of the current one, but toggle has the last word: if
            // an unticked entry asks for true and toggle returns false, it stays unticked. Without
            // a toggle function the tick simply flips.
            const bool on = !entry.checked;
            entry.checked = entry.toggle ? entry.toggle(on) : on;
            // The panel reads the menu again and shows the new tick.
            ++tray.revision;
            // Parent 0 is the menu itself, so the panel takes the whole layout as changed. The
            // revision was raised just before, and the signal carries the same number that the
            // next GetLayout returns.
            const dbus_int32_t parent = 0;
            MessagePtr updated(dbus_message_new_signal(MENU_PATH, MENU, "LayoutUpdated"));
            if (updated) {
                dbus_message_append_args(updated.get(), DBUS_TYPE_UINT32, &tray.revision, DBUS_TYPE_INT32, &parent,
                                         DBUS_TYPE_INVALID);
                dbus_connection_send(connection, updated.get(), nullptr);
            }
        }
    }
    // The result was fixed when the reply was queued; nothing the callbacks do changes it.
    return result;
}

// The first slot would be called when the path is unregistered. It is null because the connection
// does not own the tray, it just borrows the pointer; the tray's destructor closes the connection.
const DBusObjectPathVTable ITEM_VTABLE = {nullptr, handleItem, nullptr, nullptr, nullptr, nullptr};
const DBusObjectPathVTable MENU_VTABLE = {nullptr, handleMenu, nullptr, nullptr, nullptr, nullptr};

// Builds the call that announces the item, used at creation and again when a watcher appears. Null
// means that the message could not be made, which both callers check for.
MessagePtr registration(const std::string& busName)
{
    MessagePtr call(dbus_message_new_method_call(WATCHER, WATCHER_PATH, WATCHER, "RegisterStatusNotifierItem"));
    const char* name = busName.c_str();
    if (call) {
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    }
    return call;
}

// A panel that starts (again) after the item was made gets it registered.
DBusHandlerResult watchWatcher(DBusConnection* connection, DBusMessage* message, void* data)
{
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // The signal names the old and the new owner of a bus name. An empty new owner means that the
    // watcher has gone, and then there is nobody to register with; a later start brings another
    // signal.
    if (dbus_message_is_signal(message, BUS, "NameOwnerChanged") &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner, DBUS_TYPE_STRING,
                              &newOwner, DBUS_TYPE_INVALID) &&
        std::strcmp(name, WATCHER) == 0 && newOwner[0] != '\0') {
        MessagePtr call = registration(static_cast<StatusNotifierTray*>(data)->busName);
        if (call) {
            // Nobody here waits for an answer, so the watcher is told not to send one.
            dbus_message_set_no_reply(call.get(), TRUE);
            dbus_connection_send(connection, call.get(), nullptr);
        }
    }
    // A filter sees messages of all kinds before the object handlers do. Returning this, even
    // after acting on the signal, lets each of them continue on its way.
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// Whether a watcher runs and a panel (host) has said it shows its items.
bool hostPresent(DBusConnection* connection)
{
    // The bus is asked first whether the watcher's name has an owner, so that no call goes to a
    // service that is not running. Both questions block the caller for up to CALL_TIMEOUT_MS, so
    // the check can take about a second at worst.
    MessagePtr ask(dbus_message_new_method_call(BUS, BUS_PATH, BUS, "NameHasOwner"));
    if (!ask) {
        return false;
    }
    dbus_message_append_args(ask.get(), DBUS_TYPE_STRING, &WATCHER, DBUS_TYPE_INVALID);
    MessagePtr owned = callAndWait(connection, ask);
    dbus_bool_t hasOwner = FALSE;
    if (!owned || !dbus_message_get_args(owned.get(), nullptr, DBUS_TYPE_BOOLEAN, &hasOwner, DBUS_TYPE_INVALID) ||
        !hasOwner) {
        return false;
    }
    MessagePtr get(dbus_message_new_method_call(WATCHER, WATCHER_PATH, PROPERTIES, "Get"));
    const char* property = "IsStatusNotifierHostRegistered";
    if (!get) {
        return false;
    }
    dbus_message_append_args(get.get(), DBUS_TYPE_STRING, &WATCHER, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    MessagePtr answer = callAndWait(connection, get);
    DBusMessageIter iter;
    DBusMessageIter value;
    if (!answer || !dbus_message_iter_init(answer.get(), &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
        return false;
    }
    // Properties.Get wraps its answer in a variant, so the boolean is one level down. A value of
    // another type leaves registered false and counts as no panel.
    dbus_message_iter_recurse(&iter, &value);
    dbus_bool_t registered = FALSE;
    if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
        dbus_message_iter_get_basic(&value, &registered);
    }
    return registered;
}

// The icon as the protocol carries it: A, R, G, B bytes per pixel.
void takeIcon(StatusNotifierTray& tray, SDL_Surface* icon)
{
    // Without an icon, or if the conversion fails, the pixels of a new tray stay empty and
    // appendPixmaps sends no picture. Creating the tray goes on regardless.
    if (!icon) {
        return;
    }
    // This format is defined by the order of its bytes in memory, so the copy below fits the
    // protocol on little and big endian machines alike.
    SdlSurfacePtr argb(SDL_ConvertSurface(icon, SDL_PIXELFORMAT_ARGB32));
    if (!argb) {
        return;
    }
    // The rows are packed because the protocol sends just width, height and bytes, with no room
    // for a pitch. An icon 22 pixels wide has 88 bytes a row, so row 3 lands at byte 264, while in
    // the surface it starts at 3 times the pitch.
    const size_t row = static_cast<size_t>(argb->w) * 4;
    tray.iconPixels.resize(row * static_cast<size_t>(argb->h));
    const auto* pixels = static_cast<const uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(tray.iconPixels.data() + row * static_cast<size_t>(y),
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(argb->pitch), row);
    }
    tray.iconWidth = argb->w;
    tray.iconHeight = argb->h;
}

} // namespace

std::unique_ptr<StatusNotifierTray> StatusNotifierTray::create(SDL_Surface* icon, const std::string& tooltip,
                                                               std::vector<Entry> entries)
{
    DBusError error;
    dbus_error_init(&error);
    // A private connection belongs to this tray alone, which is what allows the destructor to
    // close it; a shared one must not be closed by one of its users. Other bus users in the
    // process, GTK for example, are not affected.
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<StatusNotifierTray> tray(new StatusNotifierTray);
    // Handed over before any other step, so that the early returns below close the connection
    // through the tray's destructor.
    tray->connection = connection;
    // By default libdbus ends the process when a bus connection is lost. The tray is an extra, and
    // the program should survive the end of the session bus.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    if (!hostPresent(connection)) {
        return nullptr;
    }

    // The counter keeps the names apart when a process makes more than one tray: process 4321 gets
    // names ending in -4321-1, then -4321-2.
    static int made = 0;
    tray->busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++made);
    // The contents are filled in before the item is announced, since the panel may ask for them as
    // soon as it hears of the item.
    tray->tooltip = tooltip;
    tray->entries = std::move(entries);
    takeIcon(*tray, icon);

    dbus_error_init(&error);
    // Without queueing the answer is clear at once: either the name is ours or the request has
    // failed. An error returns -1, which the comparison below rejects as well.
    const int owner = dbus_bus_request_name(connection, tray->busName.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    dbus_error_free(&error);
    // The handlers are in place before the registration goes out, so the panel's first questions
    // find them. They keep the raw pointer, which stays valid when the unique_ptr is moved to the
    // caller because the object itself does not move.
    if (owner != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER ||
        !dbus_connection_register_object_path(connection, ITEM_PATH, &ITEM_VTABLE, tray.get()) ||
        !dbus_connection_register_object_path(connection, MENU_PATH, &MENU_VTABLE, tray.get()) ||
        !dbus_connection_add_filter(connection, watchWatcher, tray.get(), nullptr)) {
        return nullptr;
    }
    // The bus delivers this broadcast only to connections that ask for it, so watchWatcher depends
    // on the rule. The last condition limits it to the watcher's name. With no error to fill, the
    // call does not wait for the bus to confirm.
    dbus_bus_add_match(connection,
                       "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                       "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'",
                       nullptr);
    // Not waited for: a watcher may ask the item about itself before it
    // answers, and the item answers only in pump().
    MessagePtr call = registration(tray->busName);
    if (!call || !dbus_connection_send(connection, call.get(), nullptr)) {
        return nullptr;
    }
    // Writes out what is queued, so the panel hears of the item now and not at the first pump().
    dbus_connection_flush(connection);
    return tray;
}

StatusNotifierTray::~StatusNotifierTray()
{
    // The connection is null when create() gave up before it had one.
    if (connection) {
        // Closing gives the name back: the panel drops the item.
        dbus_connection_close(connection);
        // A private connection has to be closed before its last reference is dropped. After that
        // no handler runs with a pointer to this tray.
        dbus_connection_unref(connection);
    }
}

void StatusNotifierTray::pump()
{
    if (!connection) {
        return;
    }
    // In most passes the panel said nothing: one poll of the socket answers
    // that without the library's locks and bookkeeping.
    int fd = -1;
    // The shortcut needs three things: no message already read and waiting, nothing left to send,
    // and a socket to look at. Without the first two tests, work held inside the library would
    // wait until the panel happened to write again.
    if (dbus_connection_get_dispatch_status(connection) != DBUS_DISPATCH_DATA_REMAINS &&
        !dbus_connection_has_messages_to_send(connection) && dbus_connection_get_unix_fd(connection, &fd)) {
        pollfd socket = {fd, POLLIN, 0};
        // Only a result of 0, a quiet socket, returns here. Data, a hang-up or an error in poll
        // goes on to the library, which deals with it.
        if (poll(&socket, 1, 0) == 0) {
            return;
        }
    }
    // A timeout of 0 moves what can be read and written now and returns, so the program's main
    // loop is not held up.
    dbus_connection_read_write(connection, 0);
    // One call handles one message, so the loop runs until the queue is empty. The handlers, and
    // with them the menu entries' callbacks, run inside it on the caller's thread.
    while (dbus_connection_dispatch(connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}
