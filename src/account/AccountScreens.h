#pragma once

// Registers the account screens with the screen factory under the names the app asks for:
// the sign-in scene ("Login" / "LoginViewController") and the first screens of the
// registration and forgotten-password flows (each under its own name twice). Called once at
// start-up, before the first sign-in screen is made.
class AccountScreens {
public:
    static void registerAll();
};
