// A stand-in for a planted xmllite.dll, for the test that shows the XML reader never
// loads one from a program's folder: loaded, it leaves a marker file in the current
// folder, and its CreateXmlReader leaves one too and fails.
#include <windows.h>

namespace {

void leaveMarker() {
  const HANDLE file = CreateFileW(L"planted-xmllite-was-loaded", GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) leaveMarker();
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateXmlReader(const IID&, void** object, void*) {
  leaveMarker();
  if (object != nullptr) *object = nullptr;
  return E_FAIL;
}
