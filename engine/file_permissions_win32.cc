// What a copy that takes a table's place is given of the table on Windows
// (File::CopyPermissionsFrom): its DACL, and the attributes that say how it
// is shown and archived.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <cstring>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/win32_file_layer.h"

namespace talvik {
namespace {

// Whether the file open as `handle` has exactly the DACL `dacl`, protected
// from inheritance (`protected_bits` non-zero) or not as well.
bool HasDacl(HANDLE handle, const ACL* dacl, unsigned protected_bits) {
  PACL own = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &own,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  const bool same = (own == nullptr) == (dacl == nullptr) &&
                    ((control & SE_DACL_PROTECTED) != 0) == (protected_bits != 0) &&
                    (own == nullptr ||
                     (own->AclSize == dacl->AclSize && std::memcmp(own, dacl, own->AclSize) == 0));
  ::LocalFree(descriptor);
  return same;
}

}  // namespace

void File::CopyPermissionsFrom(const File& source) {
  // The table's DACL, protected from inheritance or not as the table's is:
  // who may read and write the table is the same after a pack. A copy that
  // cannot be given it does not take the table's place.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD code =
      ::GetSecurityInfo(ToHandle(source.handle_), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, &dacl, nullptr, &descriptor);
  if (code != ERROR_SUCCESS) ThrowIoError(source.path_, static_cast<int>(code));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  // A copy that already has it (inherited from the same folder) is left as
  // it is: set anew, Wine would turn it into other Unix permission bits.
  if (!HasDacl(ToHandle(handle_), dacl, control & SE_DACL_PROTECTED)) {
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    code =
        ::SetSecurityInfo(ToHandle(handle_), SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
  }
  ::LocalFree(descriptor);
  if (code != ERROR_SUCCESS) ThrowIoError(source.path_, static_cast<int>(code));

  // Of the attributes, those that say how the table is shown and archived.
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(ToHandle(source.handle_), FileBasicInfo, &info,
                                      sizeof info)) {
    return;
  }
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO copy{};  // zero times and attributes: left as they are
  copy.FileAttributes = info.FileAttributes & kKept;
  if (copy.FileAttributes == 0) return;
  ::SetFileInformationByHandle(ToHandle(handle_), FileBasicInfo, &copy, sizeof copy);
}

}  // namespace talvik
