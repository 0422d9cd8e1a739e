// nalvu_bench_passes [passes]
//
// Nalvu's start-up and then a fixed number of passes of its main loop (400
// by default), for a profiler: under valgrind's callgrind with
// --toggle-collect='App::pass()' the instructions of the passes alone are
// counted, which repeat from run to run where times on a shared machine do
// not. Prints how many passes ran. Settings from XDG_DATA_HOME as Nalvu's.

#include "app/App.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 400;
    App app;
    int status = app.startup();
    long done = 0;
    while (status < 0 && done < count) {
        status = app.pass();
        ++done;
    }
    std::printf("passes %ld\n", done);
    return status > 0 ? status : 0;
}
