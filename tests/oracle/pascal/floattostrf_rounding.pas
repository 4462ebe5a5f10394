{ FloatToStrF rounds at the precision digits first; %g writes the shortest exponent. }
program floattostrf_rounding;
uses SysUtils;
begin
  WriteLn(FloatToStrF(2.675, ffFixed, 15, 2));
  WriteLn(FloatToStrF(0.15, ffNumber, 15, 1));
  WriteLn(FloatToStrF(1234.5, ffFixed, 2, 2));
  WriteLn(FloatToStrF(1234.5, ffNumber, 2, 2));
  WriteLn(FloatToStrF(1.005, ffFixed, 15, 2));
  WriteLn(FloatToStrF(1234567.891, ffNumber, 15, 2));
  WriteLn(FloatToStrF(0.125, ffFixed, 15, 2), ' ', FloatToStrF(-0.125, ffFixed, 15, 2));
  WriteLn(FloatToStrF(99.995, ffFixed, 4, 2));
  WriteLn(FloatToStrF(123456, ffFixed, 3, 0), ' ', FloatToStrF(99.5, ffFixed, 1, 0), ' ', FloatToStrF(0.123456, ffNumber, 2, 4));
  WriteLn(Format('%g|%g|%g|%g', [1e-10, 1e20, 1.5, 123456789012.0]));
  WriteLn(Format('%g|%g|%.3g|%.2g', [0.0001, 1e-5, 1234.0, 1e-10]));
  WriteLn(FloatToStr(1e-10), ' ', FloatToStr(1e20));
end.
