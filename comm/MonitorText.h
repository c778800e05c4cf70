#pragma once

#include <string>

// printf-style formatting of one network-monitor line into a string of its own, so that
// channel threads reporting at once never share a buffer.
std::string MonitorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
