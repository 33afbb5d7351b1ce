#pragma once

// Whose files the library shows: the user's own, the selected business's or
// the selected corporation's.
enum class MediaScope { My, Business, Corporation };
