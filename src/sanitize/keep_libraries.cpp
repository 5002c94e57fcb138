// Linked into the game only in the sanitizer build. The GL driver that SDL's renderer brings in
// is unloaded when SDL closes the display, before LeakSanitizer looks at the heap on exit: the
// blocks it still held are then reported as leaks in an unknown module, which no suppression can
// name. Libraries that are never unloaded keep what they hold theirs to the end, and a block of
// ours that nothing points to is still reported.
extern "C" int dlclose(void*) { return 0; }
