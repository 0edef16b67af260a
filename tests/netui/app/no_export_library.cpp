// A stand-in library that loads but offers no "GetRadioCoreLibInstance".
extern "C" int RadioCoreLibVersion() {
    return 1;
}
