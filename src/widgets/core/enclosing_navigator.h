#pragma once

class AppNavigator;
class QWidget;

// The navigator whose page holds `widget`; none when it sits in no navigator.
AppNavigator* enclosingNavigator(const QWidget* widget);
