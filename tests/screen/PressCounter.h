/*
 * Adds up button presses in a public count tests can read.
 */
#pragma once

#include "platform/screen/Backend.h"

namespace ScreenTest {

class PressCounter final : public Screen::ButtonClient {
public:
    void button_pressed() override { ++presses; }

    int presses = 0;
};

}
