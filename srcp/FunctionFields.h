#pragma once

// Where Fn lives in a drive command or a locomotive report: F0, then F1..F8
// (all SRCP 0.7.3 carries), then the higher ones.
namespace Srcp {

template <class Values> auto FunctionField(Values &values, int n) -> decltype(&values.f0)
{
    if (n == 0)
        return &values.f0;
    if (n >= 1 && n <= int(values.functions.size()))
        return &values.functions[size_t(n - 1)];
    const int higher = n - 1 - int(values.functions.size());
    if (higher >= 0 && higher < int(values.higherFunctions.size()))
        return &values.higherFunctions[size_t(higher)];
    return nullptr;
}

} // namespace Srcp
