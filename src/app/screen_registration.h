#pragma once

class ScreenFactories;

// Every screen the menu and the dashboard can open, one row per screen, in
// src/app/screen_registration.cpp. A screen without a row opens the
// placeholder page.
void registerScreens(ScreenFactories& factories);
