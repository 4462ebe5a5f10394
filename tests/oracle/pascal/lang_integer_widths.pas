{ Integer results keep their operand type's width: shl, shr, not, Sqr and Abs of Integer,
  Cardinal, Byte, Word, ShortInt, SmallInt and Int64 variables; constants fold in 64 bits.
  IntToHex and Format's %x and %u write an Int64 (and Int64 arithmetic) in 64 bits. }
program lang_integer_widths;
uses SysUtils;
var
  I: Integer;
  C: Cardinal;
  B: Byte;
  W: Word;
  S: ShortInt;
  SI: SmallInt;
  L: Int64;
begin
  I := -1; WriteLn('Integer shr ', I shr 31, ' ', I shr 1, ' ', I shr 0);
  I := -7; WriteLn('Integer shl ', I shl 29, ' ', not I, ' ', (not I) shr 1);
  I := 1; WriteLn('Integer count ', I shl 31, ' ', (I shl 31) shr 31, ' ', I shl 32, ' ', I shl 33, ' ', I shr 33);
  L := I shl 31; WriteLn('widened ', L);
  I := 50000; WriteLn('Integer Sqr ', Sqr(I), ' ', I * I, ' ', Sqr(I + 0));
  I := 65536; WriteLn('Integer Sqr wraps ', Sqr(I), ' ', Sqr(I) div 2);
  I := Low(Integer); WriteLn('Integer Abs ', Abs(I), ' ', Abs(I + 0), ' ', Abs(Low(Integer)));
  C := 4000000000; WriteLn('Cardinal ', C shl 1, ' ', C shr 1, ' ', not C, ' ', C shl 33, ' ', Abs(C));
  C := 3000000000; WriteLn('Cardinal Sqr ', Sqr(C));
  B := $0F; WriteLn('Byte not ', not B, ' ', not B = $F0, ' ', (not B) + 0);
  B := 200; WriteLn('Byte ', B shl 1, ' ', B shl 24, ' ', (B shl 24) shr 24, ' ', B shl 30, ' ', Sqr(B), ' ', Abs(B), ' ', -B);
  W := 60000; WriteLn('Word ', W shl 16, ' ', Sqr(W), ' ', Abs(W), ' ', not W, ' ', (not W) div 2);
  S := -100; WriteLn('ShortInt ', Sqr(S), ' ', Abs(S), ' ', not S, ' ', S shl 1, ' ', S shr 1);
  SI := -30000; WriteLn('SmallInt ', Sqr(SI), ' ', Abs(SI), ' ', not SI, ' ', SI shl 20, ' ', SI shr 1);
  L := -3; WriteLn('Int64 ', Sqr(L), ' ', Abs(L), ' ', L shl 62, ' ', L shr 60, ' ', not L);
  I := 3; WriteLn('literal left ', 1 shl I, ' ', -1 shr I, ' ', $FFFFFFFF shr I, ' ', Int64(-1) shr I);
  WriteLn('constants ', -1 shr 31, ' ', -7 shl 29, ' ', not 255, ' ', Sqr(50000), ' ', Sqr(65536), ' ', 1 shl 40);
  { A checksum in the way barcode scripts mix their bytes. }
  C := 2166136261;
  for I := 1 to 8 do
  begin
    C := C xor Cardinal(Ord('0') + I);
    C := Cardinal((C shl 5) or (C shr 27));
  end;
  WriteLn('mixer ', C);
  L := -255; I := -255; C := 4000000000; B := 200; SI := -2;
  WriteLn('IntToHex ', IntToHex(L, 4), ' ', IntToHex(I, 4), ' ', IntToHex(I + 0, 4), ' ', IntToHex(C, 4), ' ',
    IntToHex(B, 1), ' ', IntToHex(SI, 2), ' ', IntToHex(-255, 4), ' ', IntToHex(L * 2, 2));
  WriteLn(Format('%%x %x %x %x %x %x %x %x %.10x', [L, I, I + 0, C, B, SI, -255, L]));
  WriteLn(Format('%%u %u %u %u %d %d', [L, I, SI, L, I]));
  L := 255; WriteLn(IntToHex(L, 4), ' ', Format('%x|%8x|%-8x|', [L, L, L]));
end.
