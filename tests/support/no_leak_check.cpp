// Linked into test programs that drive the GL driver: LeakSanitizer's scan
// at exit can crash on the driver's worker threads, so it is turned off for
// them. AddressSanitizer and UBSan keep checking everything else.
extern "C" int __lsan_is_turned_off() { return 1; }
