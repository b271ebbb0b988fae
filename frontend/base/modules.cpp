/*
 * Finds a module file near the running executable, loads it and returns the address of its entry
 * function. Failures come back as null with the reason in `error`.
 */
#include "frontend/base/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#ifndef QB_MODULE_SUBDIR
#define QB_MODULE_SUBDIR "../lib/quillbeam"
#endif

namespace frontend {

void* ModuleEntry(const char* name, const char* entry, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    return error = std::string("cannot find ") + name + ": no path to the executable", nullptr;
  const fs::path dir = exe.parent_path();
  // An absolute name always: a bare one would send dlopen down the
  // library search path.
  for (const fs::path& file : {dir / QB_MODULE_SUBDIR / name, dir / name}) {
    // Only a missing file moves the search on; one that is there but fails to load ends it.
    if (!fs::is_regular_file(file, ec)) continue;
    // RTLD_NOW makes unresolved symbols fail here, not at a later call. The handle is not closed,
    // since that could invalidate the returned address.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      return error = std::string("cannot load ") + file.string() + ": " + (why ? why : "?"),
             nullptr;
    }
    void* fn = ::dlsym(handle, entry);
    if (!fn) return error = file.string() + " is not this program's module", nullptr;
    return fn;
  }
  error = std::string(name) + " is not installed (looked in " +
          (dir / QB_MODULE_SUBDIR).lexically_normal().string() + " and " + dir.string() + ")";
  return nullptr;
}

}  // namespace frontend
