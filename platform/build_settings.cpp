/*
 * Holds the one settings object that all callers share and may modify.
 */
#include "platform/build_settings.h"

namespace velmo {

BuildSettings& build_settings() {
  static BuildSettings settings;
  return settings;
}

}  // namespace velmo
