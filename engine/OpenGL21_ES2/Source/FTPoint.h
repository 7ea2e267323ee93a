// The value types of the font engine: a point of three doubles and a box of
// two points. Plain values; any thread.
#pragma once

class FTPoint {
 public:
  FTPoint() = default;
  FTPoint(double x, double y, double z = 0.0) : m_x(x), m_y(y), m_z(z) {}

  FTPoint& operator+=(const FTPoint& p) {
    m_x += p.m_x, m_y += p.m_y, m_z += p.m_z;
    return *this;
  }
  FTPoint operator+(const FTPoint& p) const { return FTPoint(m_x + p.m_x, m_y + p.m_y, m_z + p.m_z); }
  FTPoint operator-(const FTPoint& p) const { return FTPoint(m_x - p.m_x, m_y - p.m_y, m_z - p.m_z); }
  bool operator==(const FTPoint& p) const { return m_x == p.m_x && m_y == p.m_y && m_z == p.m_z; }
  bool operator!=(const FTPoint& p) const { return !(*this == p); }

  double X() const { return m_x; }
  double Y() const { return m_y; }
  double Z() const { return m_z; }
  float Xf() const { return static_cast<float>(m_x); }
  float Yf() const { return static_cast<float>(m_y); }
  void X(double x) { m_x = x; }
  void Y(double y) { m_y = y; }
  void Z(double z) { m_z = z; }

 private:
  double m_x = 0.0, m_y = 0.0, m_z = 0.0;
};

// Lower and upper corner. A new box is all zeros; a box is valid when lower
// <= upper on every axis (Invalid() is the one the layout starts from).
class FTBBox {
 public:
  FTBBox() = default;
  FTBBox(const FTPoint& lower, const FTPoint& upper) : m_lower(lower), m_upper(upper) {}
  static FTBBox Invalid() { return FTBBox(FTPoint(1, 1, 1), FTPoint(-1, -1, -1)); }

  // Moves both corners.
  FTBBox& operator+=(const FTPoint& move) {
    m_lower += move;
    m_upper += move;
    return *this;
  }
  // The union: per-axis minimum of the lower and maximum of the upper corners.
  FTBBox& operator|=(const FTBBox& b);
  bool IsValid() const {
    return m_lower.X() <= m_upper.X() && m_lower.Y() <= m_upper.Y() && m_lower.Z() <= m_upper.Z();
  }

  const FTPoint& Lower() const { return m_lower; }
  const FTPoint& Upper() const { return m_upper; }
  void SetLower(const FTPoint& p) { m_lower = p; }
  void SetUpper(const FTPoint& p) { m_upper = p; }

 private:
  FTPoint m_lower;
  FTPoint m_upper;
};

inline FTBBox& FTBBox::operator|=(const FTBBox& b) {
  auto lo = [](double a, double c) { return a < c ? a : c; };
  auto hi = [](double a, double c) { return a > c ? a : c; };
  m_lower =
      FTPoint(lo(m_lower.X(), b.m_lower.X()), lo(m_lower.Y(), b.m_lower.Y()), lo(m_lower.Z(), b.m_lower.Z()));
  m_upper =
      FTPoint(hi(m_upper.X(), b.m_upper.X()), hi(m_upper.Y(), b.m_upper.Y()), hi(m_upper.Z(), b.m_upper.Z()));
  return *this;
}
