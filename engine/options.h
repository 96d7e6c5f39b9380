// The engine's options, declared once as data: each has a name, a type, a
// default, a range and what setting it does. UCI's "option" lines and
// "setoption", and xboard's "feature option=...", "cores" and "memory",
// all read this one table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Engine;

enum class OptionType : uint8_t { Spin, Check, Button, String };

// The values the options hold, read when a request is made.
struct OptionValues {
    int32_t threads = 1;
    int32_t multiPv = 1;
    int32_t moveOverhead = 10;  // milliseconds (UCI only: xboard keeps no overhead)
    bool ponder = true;
    bool ownBook = true;
};

struct EngineOption {
    const char* name;
    OptionType type;
    // Spin: the range, and the word after "a number of" in a refusal
    // ("megabytes"; empty for a bare number).
    int64_t min = 0;
    int64_t max = 0;
    const char* unit = "";
    // Offered in xboard's feature line as option="NAME -spin ..." (the
    // others reach xboard through its own commands, or not at all).
    bool xboardFeature = false;
    // The default as the option lines show it (the engine's current value
    // for Hash, whose default the command line may change).
    std::function<std::string(const Engine&)> defaultText;
    // The largest value, when it depends on the machine.
    std::function<int64_t()> largest;
    // Applies a value already checked against the type and the range
    // (number for a spin, 0 or 1 for a check; text for a string); say
    // reports what the user should know, in the protocol's own form.
    std::function<void(Engine&, int64_t number, const std::string& text,
                       const std::function<void(const std::string&)>& say)>
        apply;

    int64_t maxValue() const { return largest ? largest() : max; }
};

// Every option, in the order UCI lists them.
const std::vector<EngineOption>& engineOptions();
// The option of that name, in any case; null when there is none.
const EngineOption* findOption(const std::string& name);

// The spin value that text writes (digits only) when it lies within the
// option's range; nothing otherwise.
std::optional<int64_t> spinValue(const std::string& text, int64_t smallest, int64_t largest);
// A check value, "true" or "false" in any case.
std::optional<bool> checkValue(const std::string& text);
// What a refused value is told: "Hash must be a number of megabytes from 1
// to 4096, not 'x'" (without the command's prefix).
std::string refusalOf(const EngineOption& option, const std::string& value);
