// folivra-reader: the publication's reader window.
#include "reader_program.h"

int main(int argc, char** argv) {
    return folivra::RunReaderProgram(argc, argv);
}
