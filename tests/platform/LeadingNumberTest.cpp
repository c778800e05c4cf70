/*
 * Runs ParseLeadingNumber over one table of texts: the longest plain decimal number at the start
 * counts, and text without one gives 0.
 */
#include "platform/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStartAsTheCLibraryDoesWithoutLocaleOrSpecialForms)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::string tiny = "0." + std::string(400, '0') + "1";   // below a double, no exponent
    const std::string huge = "1" + std::string(400, '0') + "e-10"; // above, despite the minus
    struct Case
    {
        std::string text;
        double value;
    };
    // An exponent mark without digits is left unread, so "1e" gives 1, while "+7e+1x" reads 7e+1
    // and gives 70. "0x10" ends after its first zero.
    const Case cases[] = {
        {"30, 7", 30.0}, {" 5abc", 5.0},   {"1e3", 1000.0}, {"1e", 1.0}, {"-.5", -0.5}, {"5.", 5.0},
        {"nan", 0.0},    {"inf", 0.0},     {"0x10", 0.0},   {"", 0.0},   {".", 0.0},    {"+7e+1x", 70.0},
        {"1e400", inf},  {"-1e400", -inf}, {"1e-400", 0.0}, {tiny, 0.0}, {huge, inf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLeadingNumber(c.text), c.value) << c.text.substr(0, 20);
}

} // namespace
