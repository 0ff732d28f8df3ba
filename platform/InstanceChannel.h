// One editor per user, display and settings folder: the running one listens on a private local
// socket, and a later start hands it the names to open instead of making a window of its own.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLocalServer;
class QLocalSocket;

// What one start hands to the running editor: absolute names to open, as a drop would (none asks
// for a new untitled text), and the token the launcher gave it for the activation of a window.
struct THandOver {
    std::string ActivationToken;
    std::vector<std::string> Names;
    bool operator==(const THandOver&) const = default;
};

namespace InstanceChannel {

// The most bytes one message may hold: what the command line of one start can hold.
std::size_t MaxMessageBytes();

// The message for a hand-over; none when a name cannot travel (relative, empty, a control
// character, not UTF-8) or the whole is too long: that start then makes a window of its own.
std::optional<std::string> EncodeHandOver(const THandOver& handOver);

// A message read whole (it ends with the connection or its last line): the hand-over, or why it
// is refused.
struct TDecoded {
    std::optional<THandOver> HandOver;
    std::string Refusal;
};
TDecoded DecodeHandOver(std::string_view message);
// True once the bytes so far hold a whole message (its closing line), so the reader may stop.
bool MessageComplete(std::string_view received);

// The private folder of the sockets: $XDG_RUNTIME_DIR/quillet when the variable holds an absolute
// name, else the settings folder's "instance" folder.
std::string SocketFolder(const std::string& runtimeDirectory, const std::string& configFolder);
// The socket of the editors of one display and settings folder, inside that folder.
std::string SocketName(const std::string& socketFolder, const std::string& displayKey,
                       const std::string& configFolder);
// The display this process shows its windows on ("xcb::0", "wayland:wayland-0"); call once the
// application object exists.
std::string CurrentDisplayKey();

} // namespace InstanceChannel

// The running editor's end of the channel. Each connection from a process of the same user may
// send one message; a hand-over is answered and passed to OnHandOver, anything else is refused,
// logged once on stderr and closed without opening anything.
class TInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit TInstanceServer(std::unique_ptr<QLocalServer> server, QObject* parent = nullptr);
    ~TInstanceServer() override;

    std::function<void(const THandOver&)> OnHandOver;
    // Called once per refused connection with the reason; by default it writes one line to stderr.
    std::function<void(const std::string& reason)> OnRefused;

    // The name the server listens on.
    QString SocketName() const;

private:
    void Accept();
    void Refuse(QLocalSocket& socket, const std::string& reason);

    std::unique_ptr<QLocalServer> Server;
};

// What a start without --new-window becomes.
struct TInstanceStart {
    enum TRole {
        Serving,    // no editor ran: this one listens (Server is set)
        HandedOver, // the running editor took the names: this start ends with status 0
        Alone,      // no channel could be had (Note says why): this start runs on its own
    };
    TRole Role = Alone;
    std::unique_ptr<TInstanceServer> Server;
    std::string Note;
};

// Hands the names to the editor that listens on the socket, or, when none does (a socket left by
// an editor that is gone is removed), starts listening there. Two starts at once take turns.
TInstanceStart ClaimOrHandOver(const std::string& socketName, const THandOver& handOver);
