// Stands in for a libQt6Core.so.6 that someone left in a shared folder of
// lists and sounds. The program must never load it.
extern "C" int pikarin_planted_library() { return 1; }
