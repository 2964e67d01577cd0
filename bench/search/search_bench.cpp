// Search figures for bench/search/run.sh, measured with the reader's own search code.
//   search_bench generate DIR PAGES        writes a site of PAGES generated pages into DIR
//   search_bench query PUBLICATION WORD... loads the index and types each word (or words) letter
//                                          by letter from the second letter on, timing every
//                                          keystroke's search of 20 rows with their snippets
// query prints "first_ms=… again_ms=… p50_ms=… p95_ms=… max_ms=… keystrokes=…" (the first query
// with the index opening, then the same query again) and, per full word, "word <text> ms=<time of
// the whole word's search> hits=<rows>".
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "container_file.h"
#include "publication_search.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kRows = 20;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A vocabulary of made-up words with a few accented ones, used with a Zipf-like skew.
std::vector<std::string> Vocabulary() {
    static const char* const kSyllables[] = {"ka",  "lo",  "mi",  "ne",  "tu",  "ra",  "si",  "po",
                                             "de",  "ba",  "vi",  "gor", "len", "tas", "qui", "ful",
                                             "mon", "zer", "pla", "tri", "ves", "dor", "chi", "nu"};
    std::vector<std::string> words = {"educación", "résumé", "naïve", "über", "façade", "crème"};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> syllable(0, 23), length(2, 4);
    while (words.size() < 20000) {
        std::string word;
        for (int n = length(random); n > 0; --n) word += kSyllables[syllable(random)];
        words.push_back(word);
    }
    return words;
}

int Generate(const std::filesystem::path& dir, int pages) {
    const std::vector<std::string> words = Vocabulary();
    std::mt19937 random(11);
    // Zipf-like: the index of a word is drawn as an exponential of a uniform number.
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto word = [&] {
        const double u = uniform(random);
        const auto i = static_cast<std::size_t>(std::pow(static_cast<double>(words.size()), u)) - 1;
        return words[std::min(i, words.size() - 1)];
    };
    const auto sentence = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += (i ? " " : "") + word();
        return text;
    };
    std::filesystem::create_directories(dir / "pages");
    std::ofstream settings(dir / "folivra.settings");
    settings << "TITLE=Generated\nVERSION=1\nSTARTPAGE=pages/p0.htm\nINTERFACESIZE=800x600\n"
                "INTERFACEBORDER=2\nTOOLBARVISIBLE=false\nTOOLBARPLACEMENT=0\nTOOLBARSIZE=60x60\n"
                "TOOLBARCOLORBACK=clBtnFace\nTOOLBARCOLORTEXT=clBlack\nBANNERSCOLOR=clBtnFace\n";
    for (int n = 1; n <= 12; ++n) settings << "BUTTON" << n << "=false|-1|0|\n";
    settings << "##### PAGES #####\npages/p0.htm|0|\n##### END #####\n";
    for (int p = 0; p < pages; ++p) {
        std::ofstream page(dir / "pages" / ("p" + std::to_string(p) + ".htm"));
        page << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" << sentence(3)
             << "</title><link rel=stylesheet href=../site.css><script>var page = " << p
             << "; function go(){ return page + 1; }</script></head><body>"
             << "<nav><a href=p0.htm>Home</a> <a href=p" << (p + 1) % pages
             << ".htm>Next</a></nav>";
        for (int h = 0; h < 3; ++h) {
            page << "<h2>" << sentence(4) << "</h2>";
            for (int para = 0; para < 2; ++para) page << "<p>" << sentence(60) << ".</p>";
        }
        page << "</body></html>\n";
    }
    return 0;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

int Query(const std::string& publication, const std::vector<std::string>& queries) {
    // The first query of a run: the index opened and searched. The reader has the publication
    // open already (it serves the pages from it), so the container is opened before the clock.
    folivra::OpenContainer(publication);
    const Clock::time_point start = Clock::now();
    const folivra::PublicationSearch search(publication);
    if (search.Availability() != folivra::PublicationSearch::State::Ready) {
        std::printf("unavailable: %s\n", search.Sentence().c_str());
        return 1;
    }
    const std::string firstQuery = queries.front().substr(0, 2);
    search.Search(firstQuery, kRows);
    const double first = Ms(Clock::now() - start);
    const Clock::time_point again = Clock::now();
    search.Search(firstQuery, kRows);
    const double second = Ms(Clock::now() - again);

    std::vector<double> keystrokes;
    std::vector<std::pair<std::string, std::pair<double, std::size_t>>> words;
    for (const std::string& query : queries) {
        for (std::size_t n = 2; n <= query.size(); ++n) {
            if (n < query.size() && (static_cast<unsigned char>(query[n]) & 0xC0) == 0x80) continue;
            const Clock::time_point t = Clock::now();
            const std::size_t hits = search.Search(query.substr(0, n), kRows).size();
            keystrokes.push_back(Ms(Clock::now() - t));
            if (n == query.size()) words.push_back({query, {keystrokes.back(), hits}});
        }
    }
    std::printf("first_ms=%.1f again_ms=%.1f p50_ms=%.2f p95_ms=%.2f max_ms=%.2f keystrokes=%zu\n",
                first, second, Percentile(keystrokes, 0.5), Percentile(keystrokes, 0.95),
                Percentile(keystrokes, 1.0), keystrokes.size());
    for (const auto& [text, figures] : words) {
        std::printf("word %s ms=%.3f hits=%zu\n", text.c_str(), figures.first, figures.second);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "generate") return Generate(args[1], std::stoi(args[2]));
    if (args.size() >= 3 && args[0] == "query") {
        return Query(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    std::fprintf(stderr, "usage: search_bench generate DIR PAGES | query PUBLICATION WORD...\n");
    return 2;
}
