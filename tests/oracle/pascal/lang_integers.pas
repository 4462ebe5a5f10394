{ Integer arithmetic: the operators, signs of div and mod, bit operations, hexadecimal. }
program lang_integers;
var
  a, b: Integer;
  big: Int64;
  i: Integer;
begin
  a := 17; b := 5;
  WriteLn(a + b, ' ', a - b, ' ', a * b, ' ', a div b, ' ', a mod b);
  WriteLn(-17 div 5, ' ', -17 mod 5, ' ', 17 div -5, ' ', 17 mod -5, ' ', -17 div -5, ' ', -17 mod -5);
  WriteLn(a and b, ' ', a or b, ' ', a xor b, ' ', not a, ' ', not 0);
  WriteLn(1 shl 10, ' ', 1024 shr 3, ' ', $FF, ' ', $7FFFFFFF, ' ', $10 + $0a);
  big := 1;
  for i := 1 to 40 do big := big * 2;
  WriteLn(big, ' ', big div 3, ' ', big mod 1000);
  WriteLn(High(Integer), ' ', Low(Integer), ' ', High(Byte), ' ', High(Word), ' ', Low(ShortInt));
  WriteLn(High(Int64), ' ', Low(Int64));
  a := -2147483647 - 1;
  WriteLn(a, ' ', Abs(-5), ' ', Abs(5), ' ', Sqr(12), ' ', Odd(7), ' ', Odd(8));
  WriteLn(7 * (3 + 4) - 10 div 3 * 2, ' ', (7 * 3 + 4 - 10) mod 4);
  WriteLn(Succ(10), ' ', Pred(10), ' ', Ord(65), ' ', Trunc(7.9), ' ', Trunc(-7.9));
end.
