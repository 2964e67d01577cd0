// Searches a packed publication with the reader's own search code, as the e2e tests need it:
// search_probe PUBLICATION TEXT... prints, per result, "<store path>\t<title>\t<snippet>" with
// the marked words in [ ], or "unavailable: <sentence>" when the publication cannot be searched
// (also when a search found a block of its index damaged).
#include <iostream>
#include <string>

#include "publication_search.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: search_probe PUBLICATION TEXT...\n";
        return 2;
    }
    const folivra::PublicationSearch search(argv[1]);
    if (search.Availability() != folivra::PublicationSearch::State::Ready) {
        std::cout << "unavailable: " << search.Sentence() << '\n';
        return 0;
    }
    std::string found;
    for (int i = 2; i < argc; ++i) {
        for (folivra::SearchHit& hit : search.Search(argv[i], 20)) {
            for (char& c : hit.snippet) {
                if (c == folivra::kMarkStart) c = '[';
                if (c == folivra::kMarkEnd) c = ']';
            }
            found += hit.storePath + '\t' + hit.title + '\t' + hit.snippet + '\n';
        }
    }
    // A block of the index that a search read and found damaged makes it unusable, as the
    // reader's search box then says.
    if (search.Availability() != folivra::PublicationSearch::State::Ready) {
        std::cout << "unavailable: " << search.Sentence() << '\n';
        return 0;
    }
    std::cout << found;
    return 0;
}
