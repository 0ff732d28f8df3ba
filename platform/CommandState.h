// TCommandState: what the main window shares with its command classes, and the pause of its
// stay-on-top while a command's dialog is up.
#pragma once

#include <string>

// One object, owned by the main window and handed by reference to every command class, so that
// a flag or a folder changed by one command is the one the next command sees.
struct TCommandState {
    bool TopMostAllowed = false; // the window may go on top; cleared while a dialog is up
    bool Initialised = false;    // the start-up sequence has run: the close query asks from now on
    std::string LastDir;         // folder the file dialogs open in
    int LastFilter = 1;          // filter index of the last file dialog, counted from 1
    std::string Filter;          // filter list of every file dialog
};

// Clears TopMostAllowed for its lifetime and sets it again however the command ends, so that
// the window neither jumps above its own dialog nor stays unable to go on top after an error.
class TTopMostPause {
public:
    explicit TTopMostPause(TCommandState& state) : State(state) { State.TopMostAllowed = false; }
    ~TTopMostPause() { State.TopMostAllowed = true; }
    TTopMostPause(const TTopMostPause&) = delete;
    TTopMostPause& operator=(const TTopMostPause&) = delete;

private:
    TCommandState& State;
};
