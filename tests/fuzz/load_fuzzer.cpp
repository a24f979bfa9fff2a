// The whole movie load over arbitrary bytes: the header parse for data that starts like a movie, the
// embedded-movie scan for anything else, then the record loop with its recovery; then every action list's
// text, as the viewer asks for it.
#include "../support/ActionLists.h"
#include "model/SWFMovie.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ByteView bytes(data, size);
    bool isSWF = size >= 3 && data[1] == 'W' && data[2] == 'S';
    SWFMovie movie(-1, -1);
    movie.loadData(bytes, isSWF);
    forEachActionList(movie, [](const SWFTag &, const std::string &, ActionScript &script) { (void)script.script(); });
    return 0;
}
