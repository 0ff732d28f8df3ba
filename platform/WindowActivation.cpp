// Activation of the window for another start: Wayland's activation token through the toolkit,
// X11's startup identifier through the window manager's messages.
#include "platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The X server time a startup identifier carries after "_TIME", or 0 (the current time).
std::uint32_t StartupTime(const std::string& startupId) {
    const auto at = startupId.rfind("_TIME");
    if (at == std::string::npos)
        return 0;
    try {
        return static_cast<std::uint32_t>(std::stoul(startupId.substr(at + 5)));
    } catch (const std::exception&) {
        return 0;
    }
}

void SendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_client_message_event_t event,
                std::uint32_t mask) {
    event.response_type = XCB_CLIENT_MESSAGE;
    xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

// The startup notification "remove" message, in pieces of 20 bytes, ends the launcher's busy
// feedback for that start; then the window manager is asked to activate the window at the time
// of the user's launch, which its focus-stealing rules accept.
void ActivateOnX11(QWidget& window, const std::string& startupId) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || startupId.empty())
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    const auto windowId = static_cast<xcb_window_t>(window.winId());
    std::string remove = "remove: ID=\"";
    for (const char character : startupId) {
        if (character == '"' || character == '\\')
            remove += '\\';
        remove += character;
    }
    remove += "\"";
    remove += '\0';
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    for (std::size_t at = 0; at < remove.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.format = 8;
        event.window = windowId;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, remove.data() + at,
                    std::min<std::size_t>(20, remove.size() - at));
        SendToRoot(connection, screen->root, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    xcb_client_message_event_t activate{};
    activate.format = 32;
    activate.window = windowId;
    activate.type = Atom(connection, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 1; // from an application
    activate.data.data32[1] = StartupTime(startupId);
    SendToRoot(connection, screen->root, activate,
               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    xcb_flush(connection);
}

} // namespace

std::string LauncherActivationToken() {
    for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* token = std::getenv(variable); token && *token)
            return token;
    return {};
}

void ActivateForStart(QWidget& window, const std::string& activationToken) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    const QString platform = QGuiApplication::platformName();
    // The toolkit's Wayland window takes a pending token from this variable at its next
    // activation request.
    if (platform.startsWith(QLatin1String("wayland")) && !activationToken.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    if (platform == QLatin1String("xcb"))
        ActivateOnX11(window, activationToken);
    window.raise();
    window.activateWindow();
}
