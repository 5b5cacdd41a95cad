#pragma once
// Links inside engine/storage; not part of its interface.

namespace eng::files::detail {

// Called when the persistent folder changes, so the preference store reopens.
void persistentPathChanged();

}  // namespace eng::files::detail
