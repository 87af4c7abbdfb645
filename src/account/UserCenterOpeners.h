#pragma once

class ViewController;

// The screens the user center's menu opens that live in other subsystems, one maker each, so
// that each is put in place at one line.
class UserCenterOpeners {
public:
    // The purchase calculator, opened from the user center (origin 1) on its full-payment view.
    static ViewController* calculator();
    static ViewController* calendar();
    static ViewController* templates();
    static ViewController* notices();
};
