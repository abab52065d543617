// In a sanitizer build: the GL driver that SDL loads (Mesa) leaks on its own and is unloaded
// before the leak report, so its leaks cannot be suppressed by name. The window tests skip
// the leak check; everything else keeps it. (Unused without AddressSanitizer.)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
