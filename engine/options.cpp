// The option table and the checks every option's value goes through.
#include "engine/options.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "book/book.h"
#include "engine/engine.h"
#include "engine/tablesize.h"
#include "search/limits.h"

namespace {

using Say = std::function<void(const std::string&)>;

// Milliseconds kept back from every time budget, at most.
constexpr int64_t MAX_MOVE_OVERHEAD = 5000;

// Takes a copy, so the caller's text stays as it was. The cast to unsigned char matters:
// std::tolower is undefined for a negative char, which a byte above 127 can be.
std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Megabytes become slots, and the reply is worked out from the slots really obtained. The engine
// stops the running search before it touches the tables, so this waits until the play loop is
// idle.
void setHash(Engine& e, int64_t megabytes, const std::string&, const Say& say) {
    const uint32_t wanted = tableSlotsFor(megabytes);
    const uint32_t got = e.resizeTables(wanted);
    // The end of the input cut the commit short: nothing more to say.
    if (e.inputEnding()) return;
    if (got != wanted) say("not enough memory; Hash is " + std::to_string(megabytesFor(got)) + " MB");
}

// A running search is not interrupted: its request carries its own copy of the thread count, and
// the new number counts from the next request on.
void setThreads(Engine& e, int64_t n, const std::string&, const Say& say) {
    e.setThreads(static_cast<int32_t>(n));
    const unsigned hardware = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the number is unknown, and then no warning is given. The
    // warning refuses nothing, as the value is already set.
    if (hardware > 0 && n > static_cast<int64_t>(hardware))
        say("Threads " + std::to_string(n) + " is more than the " + std::to_string(hardware) +
            " hardware threads of this machine: the threads share the cores, so each searches more "
            "slowly and the search as a whole gains nothing");
}

void setBookFile(Engine& e, int64_t, const std::string& path, const Say& say) {
    // "<empty>" (or no value) asks for no book.
    const bool none = path.empty() || path == "<empty>";
    // openBook drops the old book before it loads the new one, so the play loop must be idle first
    // or it could lose the book while reading it.
    e.interruptSearch();
    std::string problem;
    // An empty path makes openBook return false with the old book gone; that is the wish when none
    // is set, so nothing is said.
    if (e.openBook(none ? "" : path, problem))
        say("BookFile '" + path + "' in use");
    else if (!none)
        say("BookFile '" + path + "' not used (" + (problem.empty() ? "no such file, or an empty one" : problem) +
            "); no book");
}

// The braces fill EngineOption by position: name, type, min, max, unit, xboardFeature,
// defaultText, largest, apply. A nullptr for largest leaves max in force.
std::vector<EngineOption> makeOptions() {
    std::vector<EngineOption> options;
    // The maximum of 0 is never used, because maxValue() asks largestHashMegabytes instead;
    // Threads does the same.
    options.push_back({"Hash", OptionType::Spin, 1, 0, "megabytes", false,
                       [](const Engine& e) { return std::to_string(megabytesFor(e.tableSlots())); },
                       largestHashMegabytes, setHash});
    options.push_back({"Ponder", OptionType::Check, 0, 1, "", false, [](const Engine&) { return std::string("true"); },
                       nullptr,
                       [](Engine& e, int64_t on, const std::string&, const Say&) {
                           e.changeOptions([&](OptionValues& v) { v.ponder = on != 0; });
                       }});
    options.push_back({"Threads", OptionType::Spin, 1, 0, "", false, [](const Engine&) { return std::string("1"); },
                       [] { return int64_t{maxSearchThreads()}; }, setThreads});
    options.push_back({"MultiPV", OptionType::Spin, 1, MAX_MULTI_PV, "", true,
                       [](const Engine&) { return std::string("1"); }, nullptr,
                       [](Engine& e, int64_t n, const std::string&, const Say&) {
                           e.changeOptions([&](OptionValues& v) { v.multiPv = static_cast<int32_t>(n); });
                       }});
    // The default is read from a fresh OptionValues, so it shows 10 even after the user has set
    // another value.
    options.push_back({"Move Overhead", OptionType::Spin, 0, MAX_MOVE_OVERHEAD, "milliseconds", false,
                       [](const Engine&) { return std::to_string(OptionValues().moveOverhead); }, nullptr,
                       [](Engine& e, int64_t ms, const std::string&, const Say&) {
                           e.changeOptions([&](OptionValues& v) { v.moveOverhead = static_cast<int32_t>(ms); });
                       }});
    // A button has no default text: its defaultText is empty, and calling it would throw
    // std::bad_function_call.
    options.push_back({"Clear Hash", OptionType::Button, 0, 0, "", false, nullptr, nullptr,
                       [](Engine& e, int64_t, const std::string&, const Say&) { e.clearHash(); }});
    options.push_back({"OwnBook", OptionType::Check, 0, 1, "", false, [](const Engine&) { return std::string("true"); },
                       nullptr,
                       [](Engine& e, int64_t on, const std::string&, const Say&) {
                           e.changeOptions([&](OptionValues& v) { v.ownBook = on != 0; });
                       }});
    options.push_back({"BookFile", OptionType::String, 0, 0, "", false,
                       [](const Engine&) { return std::string(BOOK_FILE_NAME); }, nullptr, setBookFile});
    return options;
}

}  // namespace

const std::vector<EngineOption>& engineOptions() {
    // Built once, on the first call, and const from then on, so the pointers findOption hands out
    // stay valid.
    static const std::vector<EngineOption> options = makeOptions();
    return options;
}

const EngineOption* findOption(const std::string& name) {
    const std::string wanted = lowercase(name);
    for (const EngineOption& o : engineOptions())
        if (lowercase(o.name) == wanted) return &o;
    return nullptr;
}

std::optional<int64_t> spinValue(const std::string& text, int64_t smallest, int64_t largest) {
    // Twelve digits at most keep std::stoll from overflowing. Signs and blanks are refused, and
    // leading zeros count towards the length: "007" gives 7, but thirteen digits are refused
    // whatever their value.
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t n = std::stoll(text);
    if (n < smallest || n > largest) return std::nullopt;
    return n;
}

std::optional<bool> checkValue(const std::string& text) {
    const std::string v = lowercase(text);
    if (v != "true" && v != "false") return std::nullopt;
    return v == "true";
}

// For Move Overhead and the value "x" this gives "Move Overhead must be a number of milliseconds
// from 0 to 5000, not 'x'". The unit must not be null, since its first character is read to see
// whether it is empty.
std::string refusalOf(const EngineOption& option, const std::string& value) {
    const std::string name = option.name;
    if (option.type == OptionType::Check) return name + " must be true or false, not '" + value + "'";
    const std::string unit = *option.unit ? std::string(" of ") + option.unit : "";
    return name + " must be a number" + unit + " from " + std::to_string(option.min) + " to " +
           std::to_string(option.maxValue()) + ", not '" + value + "'";
}
