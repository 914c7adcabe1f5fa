// The planted-DLL test's control: a program that loads xmllite.dll by its bare name,
// as an import would, and so takes the planted one from its own folder. It shows
// that the test's setting makes Wine prefer a planted DLL as Windows does.
#include <windows.h>

int main() {
  return LoadLibraryW(L"xmllite.dll") != nullptr ? 0 : 1;
}
