// Linked only into the test programs that start Qt WebEngine, and only under AddressSanitizer.
// WebEngine's own library frees some objects with another size than it allocated them with, a
// mismatch inside that library: the size check is off for these programs. Options given in
// ASAN_OPTIONS still apply on top.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
