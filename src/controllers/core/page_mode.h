#pragma once

// What a record page shows: the list, or its form in one of three modes.
enum class PageMode { List, Create, Update, Delete };
