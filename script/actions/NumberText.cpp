/*
 * Turns a floating-point value into its shortest decimal text: shortest() settles NaN, infinities
 * and zero, then takes digits and exponent from std::to_chars, and layout() places the point or
 * exponent. Each overload keeps its own type, so 0.1f gives "0.1" and not the longer digits of the
 * widened double.
 */
#include "script/actions/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Lays out shortest digits and a decimal exponent as ECMAScript does (Number::toString, radix 10).
std::string layout(bool negative, const std::string &digits, int exponent) {
    // Value = 0.digits × 10^exponent, i.e. n = exponent in the standard's terms.
    const int k = static_cast<int>(digits.size());
    const int n = exponent;
    std::string out = negative ? "-" : "";
    if (k <= n && n <= 21) {
        // Digits "12" with n = 4 give "1200".
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out.append(digits, 0, static_cast<size_t>(n));
        out += '.';
        out.append(digits, static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Digits "5" with n = -2 give "0.005".
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out.append(digits, 1);
        }
        // The exponent form has one digit before the point, hence one less than n: 1e21 has n = 22
        // and gives "1e+21".
        const int e = n - 1;
        out += e < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(e));
    }
    return out;
}

template <typename T> std::string shortest(T value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal too, so it loses its sign.
    if (value == 0)
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const bool negative = text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const auto e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // to_chars puts one digit before the point but layout() expects none, so 1.5e+03 becomes "15"
    // with exponent 4.
    const int exponent = std::atoi(text.c_str() + e + 1) + 1;
    return layout(negative, digits, exponent);
}

} // namespace

std::string numberText(double value) {
    return shortest(value);
}
std::string numberText(float value) {
    return shortest(value);
}
