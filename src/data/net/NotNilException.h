#pragma once

#include <stdexcept>

// Raised when a client is asked for without a base address: a programming error.
class NotNilException : public std::invalid_argument {
public:
    NotNilException() : std::invalid_argument("the url can not be nil") {}
};
