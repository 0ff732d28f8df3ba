// TTopMostPause: keeps the main window from going on top while a command's dialogs are up.
#pragma once

// Clears the main window's TopMostAllowed flag for its lifetime and sets it again however the
// command ends, so that the window neither jumps above its own dialog nor stays unable to go on
// top after an error.
class TTopMostPause {
public:
    explicit TTopMostPause(bool& topMostAllowed) : Flag(topMostAllowed) { Flag = false; }
    ~TTopMostPause() { Flag = true; }
    TTopMostPause(const TTopMostPause&) = delete;
    TTopMostPause& operator=(const TTopMostPause&) = delete;

private:
    bool& Flag;
};
