{ Classes: fields, methods, constructors, Self, properties over fields and methods, Free, nil. }
program lang_classes;
uses SysUtils;
type
  TCounter = class
  private
    FCount: Integer;
    FName: string;
    procedure SetCount(value: Integer);
    function GetDouble: Integer;
  public
    constructor Create(const aName: string);
    procedure Increment;
    procedure Add(n: Integer);
    function Describe: string;
    property Count: Integer read FCount write SetCount;
    property Twice: Integer read GetDouble;
    property Name: string read FName write FName;
  end;

constructor TCounter.Create(const aName: string);
begin
  FName := aName;
  FCount := 0;
end;

procedure TCounter.SetCount(value: Integer);
begin
  if value < 0 then value := 0;
  FCount := value;
end;

function TCounter.GetDouble: Integer;
begin
  Result := FCount * 2;
end;

procedure TCounter.Increment;
begin
  Inc(FCount);
end;

procedure TCounter.Add(n: Integer);
var i: Integer;
begin
  for i := 1 to n do Self.Increment;
end;

function TCounter.Describe: string;
begin
  Result := Name + '=' + IntToStr(Count);
end;

var
  a, b: TCounter;
begin
  a := TCounter.Create('a');
  b := TCounter.Create('b');
  a.Increment;
  a.Add(4);
  b.Count := 10;
  b.Count := -3;
  WriteLn(a.Describe, ' ', b.Describe, ' ', a.Twice, ' ', a.Count);
  a.Name := 'renamed';
  WriteLn(a.Describe, ' ', a.ClassName);
  b.Free;
  b := a;
  b.Increment;
  WriteLn(a.Count, ' ', Assigned(b));
  b := nil;
  WriteLn(Assigned(b), ' ', b = nil, ' ', a <> nil);
  a.Free;
end.
