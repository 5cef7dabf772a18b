#pragma once

#include "runtime/ErrorBox.h"

#include <string>
#include <vector>

// While it lives, the error boxes are not shown: their texts, full stop included, are
// recorded in `texts` for the test to look at.
class ErrorBoxRecorder {
public:
    ErrorBoxRecorder()
    {
        runtime::setErrorSink([this](const std::string& text) { texts.push_back(text); });
    }
    ~ErrorBoxRecorder() { runtime::setErrorSink({}); }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    std::vector<std::string> texts;
};
