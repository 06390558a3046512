// Linked into the test programs that host Qt WebEngine pages. WebEngine deletes an object of its
// own through the wrong type in QtWebEngineCore::WebContentsAdapter::~WebContentsAdapter
// (libQt6WebEngineCore.so.6) whenever a page goes. AddressSanitizer cannot suppress that report
// by frame, so these programs switch the new/delete type check off; everything else stays on.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
