#pragma once
// The calibration mathematics: one calibrated channel's points (reference temperatures in °C and
// the resistances the logger read there) turned into the coefficients of the channel's conversion
// method. Pure computations on the values handed in; the calibration run and the calibration page
// both fit through here, so one set of rules and number formats serves the logger and the records.

#include "Tool.h"

#include <QList>
#include <QString>

namespace CalibrationMath {

// Least-squares coefficients c0 … c(n−1) of y ≈ c0 + c1·x + … + c(n−1)·x^(n−1) over the points
// (x_k, y_k), k < len(x); y must be at least as long as x. Empty when n < 1, when an input is not
// finite, or when the points do not determine n coefficients (fewer points than n, or too few
// distinct x).
QList<double> PolyFit(const QList<double> &x, const QList<double> &y, int n);

// The ITS-90 reference functions: the range below the triple point of water at T90 in kelvin,
// and the range above 0 °C at t90 in °C.
double ReferenceBelow(double t90Kelvin);
double ReferenceAbove(double t90Celsius);

// The two-coefficient ITS-90 deviation fits through three points, the reference point first
// (taken as W = 1); the other two give W = R / R_ref. False when fewer than three points arrive.
bool FitITS90Below(const QList<double> &t, const QList<double> &r, double &a4, double &b4);
bool FitITS90Above(const QList<double> &t, const QList<double> &r, double &a, double &b);

// (a, b, R0, a4, b4) of 3 or 5 points in any order. Five points need their middle temperature
// within 0.1 °C of 0 °C, which becomes the reference of both ranges. Of three points, a highest
// point near 0 °C gives the range below it, else a lowest point near 0 °C the range above it; the
// other range's coefficients are 0. Empty when these rules are not met.
QList<double> FitITS90(const QList<double> &t, const QList<double> &r);

// The coefficient texts one channel fit produced; the fields its method does not write stay null.
struct CoefficientTexts
{
    QString A, B, C, D, R0, A4, B4;
};

// Fits the record's points (CList, DList) by its conversion method, in the least-squares sense:
// "R(T)" and "T(R)" (cubics in 1/T and ln R, at least 4 distinct temperatures), "CVD" (quadratic in
// t, at least 3 distinct temperatures) or "ITS90" (3 or 5 points at distinct temperatures). A
// temperature visited again (a closing check) is one temperature for these rules and one more
// point of the fit. Points are one temperature when they were taken at one set-point (the
// record's SList, where it names one), or when their reference readings lie within 0.1 °C of each
// other. False with texts untouched for any other method, a point rule not met, a text that is no
// number, a resistance of 0 Ω or less, a temperature at or below −273.15 °C, readings that, taken
// as their mean per temperature, do not change strictly one way with it (for "CVD" and "ITS90":
// that do not rise with it), or a fit without finite coefficients; the last five leave a debug
// line naming the channel. The run, a continued run, the page's recalculation and the INI export
// all judge a channel's points here, so they give one verdict.
bool FitChannel(const Tool::Struct_CalibrationData &record, CoefficientTexts &texts);

// Whether the record's Range names a method FitChannel fits by.
bool HasFit(const QString &range);

// Whether the record's method has a fit and its points meet that fit's point rule (how many
// distinct temperatures, judged as FitChannel judges them); a run ended early says so for the
// records that do not.
bool EnoughPoints(const Tool::Struct_CalibrationData &record);

// Whether the record's stored coefficients are a fit of its points: FitChannel fits them, and the
// stored coefficients give what that fit gives at every point, to a part in a million (a few
// tenths of a millikelvin). Coefficients a run left as they were (a refused or failed fit) are no
// fit of the points stored beside them.
bool HoldsFit(const Tool::Struct_CalibrationData &record);

// The text a set-point is kept as in a record's SList: every digit of it, empty for none (NaN).
QString SetpointText(double setpoint);

// Writes the produced texts into a record with the coefficient field names (the stored channel
// record, or the channel set-up sent back to the logger); the fields left null keep their text.
template<typename Record> void ApplyCoefficients(const CoefficientTexts &texts, Record &record)
{
    const auto put = [](const QString &text, QString &field) {
        if (!text.isNull())
            field = text;
    };
    put(texts.A, record.A);
    put(texts.B, record.B);
    put(texts.C, record.C);
    put(texts.D, record.D);
    put(texts.R0, record.R0);
    put(texts.A4, record.A4);
    put(texts.B4, record.B4);
}

// FitChannel into the record itself; false when nothing was written.
bool FitChannel(Tool::Struct_CalibrationData &record);

} // namespace CalibrationMath
