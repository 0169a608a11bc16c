// Precompiled into each test binary under clang: GoogleTest and the Qt headers its tests see are
// read once per binary instead of once per file. Only what the binary's include paths offer.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<QString>)
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#endif
#if __has_include(<QImage>)
#include <QColor>
#include <QImage>
#include <QPainter>
#endif
#if __has_include(<QWidget>)
#include <QApplication>
#include <QWidget>
#endif
