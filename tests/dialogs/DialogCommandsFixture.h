// The dialog commands without an owner window, over a state of their own that lets the window
// go on top.
#pragma once

#include "dialogs/DialogCommands.h"
#include "platform/CommandState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

class TDialogCommandsFixture : public ::testing::Test {
protected:
    explicit TDialogCommandsFixture(std::string filter) {
        State.TopMostAllowed = true;
        State.Initialised = true;
        State.Filter = std::move(filter);
    }

    TCommandState State;
    TDialogCommands Commands{TDialogCommandParts{nullptr}, State};
};
