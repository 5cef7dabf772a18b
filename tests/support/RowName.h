#pragma once

#include <string>

// Names each case of a parameterised test after the `name` of its row, so a failure says
// which row failed.
struct RowName {
    template <typename TestParamInfo>
    std::string operator()(const TestParamInfo& row) const
    {
        return row.param.name;
    }
};
