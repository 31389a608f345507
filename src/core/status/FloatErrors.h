// Floating-point errors, raised as exceptions with the messages the user sees.
#pragma once

#include <exception>

class EMathError : public std::exception {};

class EInvalidOp : public EMathError {
public:
    const char* what() const noexcept override { return "Invalid floating point operation"; }
};

class EZeroDivide : public EMathError {
public:
    const char* what() const noexcept override { return "Floating point division by zero"; }
};

class EOverflow : public EMathError {
public:
    const char* what() const noexcept override { return "Floating point overflow"; }
};

// Degrees in extended precision times the extended value nearest pi/180, stored as a double.
// Raises EOverflow when the product does not fit a double.
double DegToRadChecked(long double degrees);
