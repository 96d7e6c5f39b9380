// The annotation run: options and files, the jobs (each a search state of
// its own on tables of its own), the games written in their order and
// flushed one by one, the progress line, and a clean end on Ctrl-C.
#include "tools/annotate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "analysis/annotator.h"
#include "analysis/pgnwriter.h"
#include "analysis/report.h"
#include "analysis/sourcegame.h"
#include "engine/tablesize.h"
#include "search/hashtables.h"
#include "search/limits.h"
#include "search/searchstate.h"
#include "tolvane_version.h"

#if defined(_WIN32)
#include <io.h>
#define TOLVANE_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define TOLVANE_ISATTY(fd) isatty(fd)
#endif

namespace {

// Set by the signal handler, read by the watcher thread: a lock-free atomic
// is safe in both.
std::atomic<bool> interruptSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// A signal can arrive between a failed call and the interrupted code's look at errno, so the
// handler puts errno back as it found it.
extern "C" void onInterrupt(int) {
    const int saved = errno;
    interruptSignal.store(true);
    errno = saved;
}

// readOptions fills this in before a thread exists. An empty reportDir means no report; an empty
// output is replaced by a name derived from the input.
struct Options {
    std::string input, output, reportDir;
    AnalysisSettings settings;
    int jobs = 1;
    int hashMb = 64;
};

// A whole number from min to max, or nothing.
std::optional<int> numberIn(const std::string& text, int min, int max) {
    // Nine digits at most make 999999999, which fits an int, so stoi cannot throw. Signs and
    // spaces are refused along with the rest, so "-5" and "+5" give nothing.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < min || n > max) return std::nullopt;
    return n;
}

// The options; an empty text when they are sound, else what is wrong.
std::string readOptions(const std::vector<std::string>& args, Options& o) {
    // The settings hold a movetime whether or not one was asked for, so the clash with -depth
    // needs this flag.
    bool movetimeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // Takes the word after the option by moving the loop's own i, so the loop goes on behind
        // it. On a problem, into keeps its former value.
        auto numeric = [&](const char* name, int min, int max, int& into) -> std::string {
            if (!hasValue) return std::string(name) + " needs a value";
            const auto n = numberIn(args[++i], min, max);
            if (!n)
                return std::string(name) + " must be a number from " + std::to_string(min) + " to " +
                       std::to_string(max) + ", not '" + args[i] + "'";
            into = *n;
            return "";
        };
        std::string problem;
        if (arg == "-o") {
            if (!hasValue || args[i + 1].empty()) return "-o needs a file name";
            o.output = args[++i];
        } else if (arg == "-report") {
            if (!hasValue || args[i + 1].empty()) return "-report needs a directory";
            o.reportDir = args[++i];
        } else if (arg == "-movetime") {
            problem = numeric("-movetime", 1, 3600000, o.settings.movetimeMs);
            movetimeGiven = true;
        } else if (arg == "-depth") {
            problem = numeric("-depth", 1, MAX_ITERATION, o.settings.depth);
        } else if (arg == "-threads") {
            problem = numeric("-threads", 1, maxSearchThreads(), o.settings.threads);
        } else if (arg == "-hash") {
            problem = numeric("-hash", 1, 65536, o.hashMb);
        } else if (arg == "-jobs") {
            problem = numeric("-jobs", 1, 64, o.jobs);
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            // A lone "-" is let past this test and ends up as a file name like other plain words.
            return "unknown option '" + arg + "'";
        } else if (o.input.empty()) {
            o.input = arg;
        } else {
            return "one games file only ('" + o.input + "' and '" + arg + "')";
        }
        if (!problem.empty()) return problem;
    }
    if (o.input.empty()) return "no games file given";
    // Tested after the loop, so the order of the two options on the command line does not matter.
    if (movetimeGiven && o.settings.depth > 0) return "-movetime and -depth exclude each other";
    if (o.output.empty()) {
        // "games.pgn" becomes "games.annotated.pgn". The ending is matched by case and otherwise
        // kept: "games.txt" becomes "games.txt.annotated.pgn".
        const std::string stem = o.input.ends_with(".pgn") ? o.input.substr(0, o.input.size() - 4) : o.input;
        o.output = stem + ".annotated.pgn";
    }
    return "";
}

std::string duration(double seconds) {
    char buffer[32];
    // Rounded to the nearest second before it is split, so 59.6 gives "1m00s" and not "0m60s".
    // From an hour up the seconds are dropped: 3661 gives "1h01m".
    const long s = static_cast<long>(seconds + 0.5);
    if (s >= 3600)
        std::snprintf(buffer, sizeof buffer, "%ldh%02ldm", s / 3600, s / 60 % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%ldm%02lds", s / 60, s % 60);
    return buffer;
}

// A game's texts from the end of its analysis until its turn to be written. The section stays
// empty when there is no report.
struct Finished {
    std::string pgn, section, name;
    bool analysed = false;
    int plies = 0;
    double seconds = 0;
};

// What the jobs share; everything but the atomics under the lock.
struct Run {
    // Fixed before the first job starts and only read from then on, so the jobs read it without
    // the lock.
    Options options;
    std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<SourceReader> reader;
    std::optional<SourceGame> firstGame;  // read ahead to know the file holds one
    bool inputDone = false;
    // gamesRead is also the number the next game gets, from 0, and gamesWritten the number of the
    // next game to write. Their difference is the games in work or waiting in finished.
    long gamesRead = 0, gamesWritten = 0, annotated = 0;
    std::map<long, Finished> finished;
    std::ofstream out, report;
    long totalGames = 0;
    bool progressLine = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    // Each job's game (index + 1, 0 for none) and its plies done of its plies.
    struct JobProgress {
        std::atomic<long> game{0};
        std::atomic<int> done{0}, total{1};
    };
    // An array allocated once at its full size: atomics can be neither copied nor moved, so a
    // growing vector could not hold them.
    std::unique_ptr<JobProgress[]> jobs;
    // Each job's search on tables of its own. Tables shared by jobs would
    // cost more than they give: the jobs' games have little in common, and
    // each search's start would age the other's entries.
    struct JobSearch {
        // The search is built on the tables, so they stand first: members are built in this order
        // and destroyed in reverse.
        HashTables tables;
        SearchState search{tables};
        explicit JobSearch(uint32_t mask) : tables(mask) {}
    };
    std::vector<std::unique_ptr<JobSearch>> searches;
};

// Writes the finished games that are next in order; under the lock.
void writeReady(Run& run) {
    // Stops at the first number still missing. With games 1 and 2 finished and 0 running nothing
    // is written; when 0 arrives, all three go out in one call.
    for (auto it = run.finished.find(run.gamesWritten); it != run.finished.end();
         it = run.finished.find(run.gamesWritten)) {
        const Finished& f = it->second;
        // Flushed with each game, so what is in the file after a break holds the games written so
        // far.
        run.out << f.pgn << std::flush;
        if (run.report.is_open()) run.report << f.section << std::flush;
        ++run.gamesWritten;
        run.annotated += f.analysed;
        if (!run.progressLine) {
            std::cerr << "game " << run.gamesWritten << "/" << std::max(run.totalGames, run.gamesWritten) << ": "
                      << f.name << (f.analysed ? ", " + std::to_string(f.plies) + " plies" : ", not annotated") << ", "
                      << duration(f.seconds) << std::endl;
        }
        // Comes last because f refers into this entry; the loop then looks up the next number
        // afresh.
        run.finished.erase(it);
    }
}

// One worker thread: takes the next game under the lock, analyses it without the lock so that the
// jobs run side by side, then files the result under the lock and writes whatever has become
// ready.
void job(Run& run, int index) {
    HashTables& tables = run.searches[index]->tables;
    SearchState& search = run.searches[index]->search;
    const std::string annotator = std::string("Tolvane ") + TOLVANE_VERSION;
    // With 4 jobs, up to 8 games may be read and not yet written. A job waiting on this holds no
    // game itself: the one that blocks the writing is with another job, whose finish wakes it.
    const long window = 2L * run.options.jobs;
    for (;;) {
        SourceGame game;
        long number = 0;
        {
            std::unique_lock<std::mutex> guard(run.lock);
            // Games finished ahead of one still running wait for it: their
            // number is kept small, so memory does not grow with the file.
            run.changed.wait(guard, [&] { return run.stop || run.gamesRead - run.gamesWritten < window; });
            if (run.stop || run.inputDone) return;
            // The game read ahead by runAnnotate goes out before the reader is asked again, so it
            // gets number 0 and the file's order is kept.
            if (run.firstGame) {
                game = std::move(*run.firstGame);
                run.firstGame.reset();
            } else if (!run.reader->next(game)) {
                run.inputDone = true;
                run.changed.notify_all();
                return;
            }
            // Numbered under the same lock as the reading, so the numbers follow the order of the
            // file whichever job takes the game.
            number = run.gamesRead++;
        }
        const auto begun = std::chrono::steady_clock::now();
        Run::JobProgress& progress = run.jobs[index];
        progress.done = 0;
        // A game of 40 plies passes through 41 positions. The analysis replaces this figure with
        // its own total at its first report.
        progress.total = static_cast<int>(game.moves.size()) + 1;
        // Set last: showProgress skips a job whose game is 0, so it does not pair the new number
        // with the counts of the game before.
        progress.game = number + 1;
        // Every game begins on empty tables, so that what it gets does not
        // depend on the games the job had before (nor on the number of jobs).
        tables.clear();
        const GameAnalysis analysis =
            analyseGame(game, search, run.options.settings, run.stop, [&](int done, int total) {
                progress.total = total;
                progress.done = done;
            });
        // Cleared before the game is filed, so the progress line cannot count it both as written
        // and as part done.
        progress.game = 0;
        // A game broken off is dropped and its number stays missing. writeReady stops there, so an
        // interrupted run leaves the first games of the file without a gap, even if later ones
        // were finished.
        if (analysis.interrupted) return;
        Finished f;
        f.analysed = analysis.analysed;
        f.pgn = analysis.analysed ? annotatedPgn(game, analysis, annotator) : copiedThroughPgn(game, analysis.whyNot);
        if (run.report.is_open()) f.section = reportSection(static_cast<int>(number + 1), game, analysis);
        f.name = (game.tag("White").empty() ? "?" : game.tag("White")) + " - " +
                 (game.tag("Black").empty() ? "?" : game.tag("Black")) +
                 (analysis.analysed ? "" : " (" + analysis.whyNot + ")");
        f.plies = static_cast<int>(game.moves.size());
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        // The texts are made before the lock is taken, which keeps the other jobs' wait short. The
        // notify follows the writing, as that is what makes room in the window.
        std::lock_guard<std::mutex> guard(run.lock);
        run.finished.emplace(number, std::move(f));
        writeReady(run);
        run.changed.notify_all();
    }
}

// The progress line on a terminal: games done, the current game's move, the time left.
void showProgress(Run& run, bool final) {
    long written;
    {
        std::lock_guard<std::mutex> guard(run.lock);
        written = run.gamesWritten;
    }
    const long total = std::max(run.totalGames, written);
    // Part-done games count by their share: 3 games written and a job at 20 of 80 give 3.25.
    double fraction = static_cast<double>(written);
    std::string current;
    for (int j = 0; j < run.options.jobs; ++j) {
        const long game = run.jobs[j].game;
        if (game == 0) continue;
        const int done = run.jobs[j].done, plies = std::max(1, run.jobs[j].total.load());
        fraction += static_cast<double>(done) / plies;
        // Turns plies into full moves: 5 done shows as move 3, and a total of 81 as 40.
        current += " | game " + std::to_string(game) + " move " + std::to_string((done + 1) / 2) + "/" +
                   std::to_string(plies / 2);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    std::string left = "";
    // Assumes the rest goes at the pace so far: 2.5 of 10 games in 50 seconds leave 150, shown as
    // "2m30s left". The lower bound also keeps the division away from zero.
    if (fraction > 0.05 && total > 0) left = " | " + duration(elapsed * (total - fraction) / fraction) + " left";
    std::string text = "games " + std::to_string(written) + "/" + std::to_string(total) + current + left;
    // The line is drawn over the previous one, so a shorter text is padded to cover what a longer
    // one left behind.
    if (text.size() < 78) text.append(78 - text.size(), ' ');
    std::cerr << "\r" << text << (final ? "\n" : "") << std::flush;
}

}  // namespace

// The defaults are written out here by hand. They come from Options, AnalysisSettings and
// readOptions, so a change there needs one here.
std::string annotateUsage() {
    return "  [-annotate file.pgn [options]] - analyses the games and writes them annotated\n"
           "      -o out.pgn       the annotated games (default: file.annotated.pgn)\n"
           "      -movetime ms     search time per position (default 1000)\n"
           "      -depth n         a fixed search depth per position instead\n"
           "      -threads n       threads per search (default 1)\n"
           "      -hash mb         each job's transposition table size (default 64)\n"
           "      -jobs n          games analysed at once (default 1)\n"
           "      -report dir      an HTML report with an evaluation graph per game\n";
}

int runAnnotate(const std::vector<std::string>& args) {
    Run run;
    Options& o = run.options;
    if (const std::string problem = readOptions(args, o); !problem.empty()) {
        std::cerr << "tolvane -annotate: " << problem << "\nUsage: tolvane -annotate file.pgn [options]\n"
                  << annotateUsage() << std::flush;
        return 1;
    }
    namespace fs = std::filesystem;
    // Passed to the file system calls so that they report failure through it instead of throwing;
    // a query that fails counts as false.
    std::error_code error;
    if (!fs::is_regular_file(o.input, error)) {
        std::cerr << "tolvane -annotate: cannot read '" << o.input
                  << "': " << (fs::exists(o.input, error) ? "not a file" : "no such file") << std::endl;
        return 1;
    }
    std::ifstream in(o.input, std::ios::binary);
    if (!in) {
        std::cerr << "tolvane -annotate: cannot read '" << o.input << "'" << std::endl;
        return 1;
    }
    // Compares the files and not their names, so another path to the same file is caught too. This
    // must precede the opening below, which would empty the games file before it is read.
    if (fs::exists(o.output, error) && fs::equivalent(o.input, o.output, error)) {
        std::cerr << "tolvane -annotate: the output '" << o.output << "' is the games file itself" << std::endl;
        return 1;
    }
    run.reader = std::make_unique<SourceReader>(in);
    SourceGame first;
    // Read before the output is opened, so a file without games leaves an existing output as it
    // was.
    if (!run.reader->next(first)) {
        std::cerr << "tolvane -annotate: '" << o.input << "' holds no game" << std::endl;
        return 1;
    }
    run.firstGame = std::move(first);
    run.out.open(o.output, std::ios::binary | std::ios::trunc);
    if (!run.out) {
        std::cerr << "tolvane -annotate: cannot write '" << o.output << "'" << std::endl;
        return 1;
    }
    if (!o.reportDir.empty()) {
        const fs::path page = fs::path(o.reportDir) / "index.html";
        fs::create_directories(o.reportDir, error);
        if (fs::is_directory(o.reportDir, error)) run.report.open(page, std::ios::binary | std::ios::trunc);
        if (!run.report.is_open() || !run.report) {
            // No game has been written yet, so the output is removed again. It is closed first
            // because Windows does not delete an open file.
            run.out.close();
            fs::remove(o.output, error);
            std::cerr << "tolvane -annotate: cannot write the report '" << page.string() << "'" << std::endl;
            return 1;
        }
        run.report << reportHead("Analysis of " + fs::path(o.input).filename().string()) << std::flush;
    }
    {
        // A stream of its own, since counting on the reader's stream would move its place in the
        // file.
        std::ifstream counting(o.input, std::ios::binary);
        run.totalGames = countGames(counting);
    }
    // Descriptor 2 is standard error. When it is not a terminal, writeReady prints a line per game
    // instead of the redrawn one.
    run.progressLine = TOLVANE_ISATTY(2) != 0;

    run.jobs = std::make_unique<Run::JobProgress[]>(static_cast<std::size_t>(o.jobs));
    const uint32_t tableMask = tableSlotsFor(o.hashMb) - 1;
    // Made in full before the threads start, as each job picks its search by index without the
    // lock. The table memory grows with the jobs: -hash 64 with -jobs 4 asks for four such sets.
    for (int j = 0; j < o.jobs; ++j) run.searches.push_back(std::make_unique<Run::JobSearch>(tableMask));
    // Cleared before the handlers go in, so a signal that arrives right after them is not wiped
    // out.
    interruptSignal.store(false);
    const auto previousInt = std::signal(SIGINT, onInterrupt);
    const auto previousTerm = std::signal(SIGTERM, onInterrupt);

    std::vector<std::thread> workers;
    for (int j = 0; j < o.jobs; ++j) workers.emplace_back(job, std::ref(run), j);
    // The watcher: turns the signal into the searches' stop and shows progress.
    std::atomic<bool> workersDone{false};
    // A handler may not lock a mutex or notify a condition variable, so it only sets its flag and
    // this thread acts on it, within about 50 ms.
    std::thread watcher([&] {
        int ticks = 0;
        while (!workersDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (interruptSignal && !run.stop) {
                run.stop = true;
                // Taking the lock after setting stop closes a gap: a job that has just tested its
                // condition holds the lock until it sleeps, so the notify cannot slip in between
                // and be missed.
                std::lock_guard<std::mutex> guard(run.lock);
                run.changed.notify_all();
            }
            // Repeated on each round until the jobs are done, so a search begun just after one
            // call is reached by the next.
            if (run.stop)
                for (auto& s : run.searches) s->search.abandon();
            // Ten rounds of 50 ms: the line is redrawn about twice a second.
            if (run.progressLine && ++ticks % 10 == 0) showProgress(run, false);
        }
    });
    for (std::thread& w : workers) w.join();
    // Set only after the jobs have ended, since until then they may need the watcher to stop them.
    // The searches are freed further down, once the watcher that uses them is joined.
    workersDone = true;
    watcher.join();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    if (run.progressLine) showProgress(run, true);

    // The watcher's stop decides and not the raw signal: a Ctrl-C it did not act on before the
    // jobs ended leaves the run counted as complete.
    const bool interrupted = run.stop.load();
    if (run.report.is_open()) {
        run.report << reportTail(static_cast<int>(run.gamesWritten), interrupted) << std::flush;
        run.report.close();
    }
    run.out.close();
    run.searches.clear();
    const long copied = run.gamesWritten - run.annotated;
    std::cerr << (interrupted ? "Interrupted: " : "") << run.annotated << (run.annotated == 1 ? " game" : " games")
              << " annotated" << (copied > 0 ? ", " + std::to_string(copied) + " copied through unannotated" : "")
              << ", written to " << o.output
              << (o.reportDir.empty() ? "" : "; report in " + (fs::path(o.reportDir) / "index.html").string())
              << std::endl;
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. A stop by SIGTERM returns the
    // same.
    return interrupted ? 130 : 0;
}
